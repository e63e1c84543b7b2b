// The public side of the player: opening, stopping, pause, seek, the
// settings, and the notifications on the player's own thread.
#include "FFPlayer.h"

#include "FFDecoder.h"
#include "FFLibraries.h"
#include "FFPlayerSession.h"
#include "FFPlayerView.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

TFFPlayer::TFFPlayer(QObject *parent) : QObject(parent), FPositionTimer(new QTimer(this)) {
  FPositionTimer->setInterval(FPositionInterval);
  connect(FPositionTimer, &QTimer::timeout, this, &TFFPlayer::PositionTimerTick);
}

TFFPlayer::~TFFPlayer() {
  if (FSession) {
    FSession->RequestStop();
    FSession->DetachView();
    FSession.reset();  // joins the threads
  }
  FStopping.clear();
}

bool TFFPlayer::LoadLibraries(const QString &folder) { return FFLibraries::Load(folder, FLastError); }
bool TFFPlayer::LibrariesLoaded() const { return FFLibraries::Loaded(); }
QString TFFPlayer::LastErrorText() const { return FLastError; }
QString TFFPlayer::FileInfoText() const { return FSession ? FSession->InfoText : QString(); }

// The description comes from the player's own decoder, in the same words as
// everywhere else in the program; the session's own text stands in when
// the decoder cannot open the file.
QString TFFPlayer::DescribeFile(const QString &fileName, const QString &fallback) {
  if (!FDecoder) FDecoder = new TFFDecoder(this);
  QString text;
  if (FDecoder->OpenFile(fileName)) text = FDecoder->FileInfoText();
  FDecoder->CloseFile();
  return text.isEmpty() ? fallback : text;
}

bool TFFPlayer::OpenAndPlay(const QString &fileName, QWidget *target, bool startPaused) {
  StopPlayback(true);
  if (!FFLibraries::Loaded()) {
    FLastError = FFLibraries::NotLoadedText();
    return false;
  }
  auto session = std::make_unique<TFFPlayerSession>(this, FNextSessionId++);
  QString error;
  if (!session->Open(fileName, error)) {
    FLastError = error;
    return false;
  }
  session->InfoText = DescribeFile(fileName, session->InfoText);
  TFFPlayerSession *opened = session.get();
  FSession = std::move(session);
  FCurrentFrame = QImage();
  FLastPosition = NoTime;
  int screenW = target ? target->width() : -1;
  int screenH = target ? target->height() : -1;
  if (OnFileOpen) OnFileOpen(this, opened->Duration, opened->FrameWidth, opened->FrameHeight, screenW, screenH);
  if (FSession.get() != opened) {  // the handler stopped or replaced the playback
    FLastError = QStringLiteral("The playback of \"%1\" was stopped while it opened.").arg(fileName);
    return FSession != nullptr;
  }
  FSession->Start(target, QSize(screenW, screenH), startPaused, FAspectRatio, FVolume, FMute);
  FPositionTimer->start(FPositionInterval);
  SetState(startPaused ? psPause : psPlay);
  return true;
}

QRect TFFPlayer::PictureRect(const QSize &screen) const {
  const double aspect = FSession ? FSession->VideoAspect() : 0.0;
  if (aspect <= 0 && FAspectRatio == 0) return QRect(QPoint(0, 0), screen);
  return ffplay::FitRect(screen, ffplay::PictureRatio(FAspectRatio, aspect, screen));
}

void TFFPlayer::StopPlayback(bool wait) {
  ReapStopped();
  if (!FSession) return;
  std::unique_ptr<TFFPlayerSession> session = std::move(FSession);
  FPositionTimer->stop();
  session->RequestStop();
  session->DetachView();
  FCurrentFrame = QImage();
  SetState(psStop);
  WaitForSession(std::move(session), wait);
}

// While waiting, window messages and queued calls go on being handled, so
// the caller's window stays alive; the session no longer belongs to the
// player, so a handler may open the next file meanwhile.
void TFFPlayer::WaitForSession(std::unique_ptr<TFFPlayerSession> session, bool useEventLoop) {
  if (!useEventLoop) {
    FStopping.push_back(std::move(session));  // joined later, or when the player goes
    return;
  }
  // The loop runs at least once, so what was pending is handled even when
  // the threads were quick to end.
  QEventLoop loop;
  QTimer poll;
  TFFPlayerSession *s = session.get();
  connect(&poll, &QTimer::timeout, &loop, [&loop, &poll, s] {
    if (s->Finished()) loop.quit();
    poll.setInterval(5);
  });
  poll.start(0);
  loop.exec(QEventLoop::AllEvents);
  session.reset();
}

void TFFPlayer::ReapStopped() {
  for (auto it = FStopping.begin(); it != FStopping.end();)
    it = (*it)->Finished() ? FStopping.erase(it) : it + 1;
}

void TFFPlayer::PauseResume() {
  if (!FSession) return;
  if (FState == psPause) {
    FSession->SetPaused(false);
    SetState(FSession->Ended(FSession->Serial()) ? psEnd : psPlay);
  } else {
    FSession->SetPaused(true);
    SetState(psPause);
  }
}

void TFFPlayer::SeekTo(int flags, int64_t time) {
  if (!FSession) return;
  FSession->Seek(flags, time);
  if (FState == psEnd) SetState(psPlay);
}

const QImage &TFFPlayer::CurrentFrameBitmap() {
  FCurrentFrame = FSession ? FSession->CurrentFrame() : QImage();
  return FCurrentFrame;
}

float TFFPlayer::AspectRatio() const { return FAspectRatio; }
void TFFPlayer::SetAspectRatio(float ratio) {
  FAspectRatio = ratio;
  if (FSession) FSession->SetAspect(ratio);
}

int TFFPlayer::AudioVolume() const { return FVolume; }
void TFFPlayer::SetAudioVolume(int volume) {
  FVolume = qBound(0, volume, 128);
  if (FSession) FSession->SetVolume(FVolume);
}

bool TFFPlayer::Mute() const { return FMute; }
void TFFPlayer::SetMute(bool mute) {
  FMute = mute;
  if (FSession) FSession->SetMute(mute);
}

TPlayState TFFPlayer::PlayState() const { return FState; }
QString TFFPlayer::FileName() const { return FSession ? FSession->FileName : QString(); }
int64_t TFFPlayer::Duration() const { return FSession ? FSession->Duration : 0; }
int64_t TFFPlayer::CurrentPosition() const { return FSession ? FSession->Position() : NoTime; }
TPlayerStats TFFPlayer::Stats() const { return FSession ? FSession->Stats() : TPlayerStats(); }
int TFFPlayer::PositionInterval() const { return FPositionInterval; }
void TFFPlayer::SetPositionInterval(int ms) {
  FPositionInterval = qMax(10, ms);
  FPositionTimer->setInterval(FPositionInterval);
}

void TFFPlayer::SessionStateChanged(quint64 sessionId, TPlayState state, int serial) {
  if (!FSession || FSession->Id != sessionId) return;  // from a playback that was stopped
  if (state == psEnd) {
    if (!FSession->Ended(serial)) return;  // a seek came after the end
    PositionTimerTick();                   // the end position first
    // Its handler may have stopped or replaced the playback meanwhile.
    if (!FSession || FSession->Id != sessionId || !FSession->Ended(serial)) return;
    if (FState == psPause) return;  // paused at the end: report it on resume
  }
  SetState(state);
}

void TFFPlayer::PositionTimerTick() {
  if (!FSession) return;
  int64_t pos = FSession->Position();
  if (FState != psPlay && pos == FLastPosition) return;
  FLastPosition = pos;
  if (OnPosition) OnPosition(this, pos);
}

void TFFPlayer::SetState(TPlayState state) {
  if (state == FState) return;
  FState = state;
  if (OnState) OnState(this, state);
}
