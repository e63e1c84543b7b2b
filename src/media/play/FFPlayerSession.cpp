// Life of one playback: starting and stopping the threads, pause, seek and
// the clock everything follows.
#include "FFPlayerSession.h"
#include "FFThreadStart.h"

#include <SDL2/SDL.h>

#include <QWidget>

#include <algorithm>

TFFPlayerSession::TFFPlayerSession(TFFPlayer *owner, quint64 id)
    : Id(id), FOwner(owner), FPictures(std::make_shared<ffplay::TPictureQueue>()), FLastFrame(ff::NewFrame()) {}

TFFPlayerSession::~TFFPlayerSession() {
  // The threads run on this object, so they are stopped and joined before any field goes away;
  // destroying a joinable std::thread would end the program.
  RequestStop();
  for (std::thread &t : FThreads)
    if (t.joinable()) t.join();
  // The view's callbacks use FWakeLock and FStatsLock, which are declared after FView and would
  // otherwise be destroyed before it.
  FView.reset();
}

void TFFPlayerSession::RunThread(void (TFFPlayerSession::*loop)()) {
  // Counted here and not inside the new thread, so Finished() cannot report true between the
  // launch and the thread's first step.
  ++FRunning;
  FThreads.emplace_back([this, loop] {
    ff::ClearVectorState();
    (this->*loop)();
    --FRunning;
  });
}

void TFFPlayerSession::Start(QWidget *target, const QSize &screen, bool paused, float aspect, int volume,
                             bool mute) {
  // Settings and clocks are in place before RunThread, since the loops read them from the start.
  // On a paused FSystemClock the first picture sets the time, which then stands still until
  // SetPaused(false).
  FPaused = paused;
  FAspect = aspect;
  FVolume = volume;
  FMute = mute;
  FAudioClock.SetPaused(paused);
  FSystemClock.SetPaused(paused);
  FHasView = target != nullptr;
  if (target && FVideoIndex >= 0) {
    FView = std::make_unique<ffplay::TFFPlayerView>(target, screen, FPictures);
    FView->SetAspect(aspect, FVideoAspect);
    FView->OnShown = [this](int64_t pts, int serial, int dropped, int64_t latency) {
      PictureShown(pts, serial, dropped, latency);
    };
    FView->OnAreaChanged = [this] {
      FRenderAgain = true;
      std::lock_guard<std::mutex> guard(FWakeLock);
      FWake.notify_all();
    };
  } else if (target) {
    // Sound only: the target shows black while the file plays.
    FView = std::make_unique<ffplay::TFFPlayerView>(target, screen, FPictures);
  }
  if (FAudioIndex >= 0) {
    if (!OpenAudioDevice()) RunThread(&TFFPlayerSession::PacerLoop);
    RunThread(&TFFPlayerSession::AudioLoop);
    // SDL opens a device paused, so no sound is pulled before this call.
    if (FDevice) SDL_PauseAudioDevice(FDevice, paused ? 1 : 0);
  }
  if (FVideoIndex >= 0) RunThread(&TFFPlayerSession::VideoLoop);
  RunThread(&TFFPlayerSession::DemuxLoop);
}

void TFFPlayerSession::RequestStop() {
  // Set before the wake-ups, so that a loop woken by them finds it. A repeated call, as from the
  // destructor, sees FDevice at 0 and does not close it twice.
  FAbort = true;
  FVideoQueue.Abort();
  FAudioQueue.Abort();
  FRing.Abort();
  {
    std::lock_guard<std::mutex> guard(FSeekLock);
    FDemuxCond.notify_all();
  }
  {
    std::lock_guard<std::mutex> guard(FWakeLock);
    FWake.notify_all();
  }
  if (FDevice) {
    SDL_CloseAudioDevice(FDevice);  // returns once the callback is not running
    FDevice = 0;
  }
}

bool TFFPlayerSession::Finished() const { return FRunning == 0; }

void TFFPlayerSession::DetachView() {
  if (FView) FView->Detach();
  FView.reset();
}

void TFFPlayerSession::SetPaused(bool paused) {
  if (FPaused == paused) return;
  FPaused = paused;
  FAudioClock.SetPaused(paused);
  FSystemClock.SetPaused(paused);
  if (FDevice) SDL_PauseAudioDevice(FDevice, paused ? 1 : 0);
  std::lock_guard<std::mutex> guard(FWakeLock);
  // Waiters re-read the clock at once. While it stands still, WaitUntilDue's delay stays above
  // zero, which is what holds the next picture back.
  FWake.notify_all();
}

void TFFPlayerSession::Seek(int flags, int64_t us) {
  if (us < 0) us = 0;
  if (Duration > 0 && us > Duration) us = Duration;
  {
    // FPendingSeek changes under the same lock as FSeekAsked because SeekDone() tests the flag
    // before it clears the position. A second seek asked before the first is taken up replaces its
    // target.
    std::lock_guard<std::mutex> guard(FSeekLock);
    FSeekAsked = true;
    FSeekFlags = flags;
    FSeekTarget = us;
    FPendingSeek = us;
    FDemuxCond.notify_all();
  }
  std::lock_guard<std::mutex> guard(FWakeLock);
  FWake.notify_all();
}

void TFFPlayerSession::SetAspect(float rule) {
  FAspect = rule;
  if (FView && FVideoIndex >= 0) FView->SetAspect(rule, FVideoAspect);
}

int64_t TFFPlayerSession::MasterClock(int serial) const {
  if (FAudioIndex >= 0) {
    int64_t a = FAudioClock.Get(serial);
    if (a != NoTime) return a;
  }
  // Used without sound, or while the sound clock has no time for this serial. WaitUntilDue keeps
  // copying the sound clock into this one, so time carries on smoothly.
  return FSystemClock.Get(serial);
}

int64_t TFFPlayerSession::Position() const {
  int64_t pending = FPendingSeek;
  if (pending != NoTime) return pending;
  int serial = FSerial;
  if (FEndedSerial == serial) return FEndPts;
  int64_t c = MasterClock(serial);
  if (c == NoTime) c = 0;
  if (Duration > 0 && c > Duration) c = Duration;
  if (c < 0) c = 0;
  // When the sound clock takes over from the first picture's, it may stand a
  // little behind; the position does not step back for that.
  if (FPositionSerial == serial && c < FPositionFloor) return FPositionFloor;
  // The floor belongs to one serial, so the position can still go back after a seek.
  FPositionSerial = serial;
  FPositionFloor = c;
  return c;
}

// Both must match: if serial 3 ended and FSerial has moved on to 4, Ended(3) is false.
bool TFFPlayerSession::Ended(int serial) const { return FEndedSerial == serial && FSerial == serial; }

TPlayerStats TFFPlayerSession::Stats() const {
  std::lock_guard<std::mutex> guard(FStatsLock);
  TPlayerStats s = FStats;
  s.AudioClock = FDevice != 0;
  return s;
}

void TFFPlayerSession::PictureShown(int64_t pts, int serial, int dropped, int64_t latency) {
  // The usual time from hand-over to paint; pictures are handed over that
  // much ahead of their time.
  latency = std::clamp<int64_t>(latency, 0, MaxPaintLeadUs);
  // A running average in which each new sample weighs an eighth: from 0, a latency of 8000 gives
  // 1000, and a second one gives 1875.
  FPaintLeadUs = (FPaintLeadUs * 7 + latency) / 8;
  int64_t clock = FPaused ? NoTime : (FDevice ? FAudioClock.Get(serial) : NoTime);
  std::lock_guard<std::mutex> guard(FStatsLock);
  ++FStats.FramesShown;
  FStats.FramesDropped += dropped;
  FStats.ShownPTS = pts;
  int64_t now = ffplay::NowUs();
  if (serial != FLastShownSerial) {
    if (serial > FLastShownSerial && serial > 0) ++FStats.SeeksShown;
    FLastShownSerial = serial;
    FSerialShownAt = now;
  } else if (FSerialShownAt == 0) {
    FSerialShownAt = now;
  }
  // Drift is sampled only against a running device clock and more than a second after the serial's
  // first picture, which leaves out the settling after a start or seek.
  if (clock != NoTime && now - FSerialShownAt > 1000000) {
    int64_t drift = pts - clock;
    if (drift < 0) drift = -drift;
    if (drift > FStats.MaxDriftUs) FStats.MaxDriftUs = drift;
    FDriftSum += drift;
    ++FStats.DriftSamples;
    FStats.MeanDriftUs = FDriftSum / FStats.DriftSamples;
  }
}
