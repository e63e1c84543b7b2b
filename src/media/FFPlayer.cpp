/*
 * Keeps the player's settings, state and last error text, and passes library loading on to
 * FFLibraries. A setting with limits is clamped when it is stored, so its getter returns the field
 * without a further check.
 */
#include "FFPlayer.h"

#include "FFLibraries.h"
#include "FFPlayerSession.h"

#include <QTimer>

TFFPlayer::TFFPlayer(QObject *parent) : QObject(parent) {}
TFFPlayer::~TFFPlayer() = default;

// FLastError is handed over as the place for the error text, which LastErrorText then returns.
bool TFFPlayer::LoadLibraries(const QString &folder) { return FFLibraries::Load(folder, FLastError); }
bool TFFPlayer::LibrariesLoaded() const { return FFLibraries::Loaded(); }
QString TFFPlayer::LastErrorText() const { return FLastError; }
QString TFFPlayer::FileInfoText() const { return {}; }
bool TFFPlayer::OpenAndPlay(const QString &, QWidget *, bool) {
  FLastError = QStringLiteral("Not implemented yet.");
  return false;
}
void TFFPlayer::StopPlayback(bool) {}
void TFFPlayer::PauseResume() {}
void TFFPlayer::SeekTo(int, int64_t) {}
// Returns a reference into the player, so it must not outlive the player; copy the image to keep
// it.
const QImage &TFFPlayer::CurrentFrameBitmap() { return FCurrentFrame; }
float TFFPlayer::AspectRatio() const { return FAspectRatio; }
void TFFPlayer::SetAspectRatio(float ratio) { FAspectRatio = ratio; }
int TFFPlayer::AudioVolume() const { return FVolume; }
// Stored within 0 to 128: 200 becomes 128 and -5 becomes 0.
void TFFPlayer::SetAudioVolume(int volume) { FVolume = qBound(0, volume, 128); }
bool TFFPlayer::Mute() const { return FMute; }
void TFFPlayer::SetMute(bool mute) { FMute = mute; }
TPlayState TFFPlayer::PlayState() const { return FState; }
QString TFFPlayer::FileName() const { return {}; }
int64_t TFFPlayer::Duration() const { return 0; }
int64_t TFFPlayer::CurrentPosition() const { return NoTime; }
TPlayerStats TFFPlayer::Stats() const { return {}; }
int TFFPlayer::PositionInterval() const { return FPositionInterval; }
// Intervals under 10 ms are raised to 10, so 0 cannot be stored; there is no upper limit.
void TFFPlayer::SetPositionInterval(int ms) { FPositionInterval = qMax(10, ms); }
void TFFPlayer::SessionStateChanged(quint64, TPlayState) {}
void TFFPlayer::SessionPosition(quint64, int64_t) {}
void TFFPlayer::PositionTimerTick() {}
void TFFPlayer::SetState(TPlayState state) { FState = state; }
void TFFPlayer::WaitForSession(std::unique_ptr<TFFPlayerSession>, bool) {}
