/*
 * Adds the time banked at each pause to the running timer's reading, and projects the time left
 * from that sum.
 */
#include "UnitRunClock.h"

void TRunClock::Start() {
  FStarted = true;
  FPaused = false;
  FBankedMs = 0;
  FTimer.start();
}

void TRunClock::Pause() {
  // A second Pause must not bank the same reading twice.
  if (!FStarted || FPaused) return;
  FBankedMs += FTimer.elapsed();
  FPaused = true;
}

void TRunClock::Resume() {
  if (!FStarted || !FPaused) return;
  FPaused = false;
  FTimer.start();
}

void TRunClock::Stop() {
  FStarted = false;
  FPaused = false;
  FBankedMs = 0;
}

int64_t TRunClock::ElapsedMs() const {
  if (!FStarted) return 0;
  return FBankedMs + (FPaused ? 0 : FTimer.elapsed());
}

int64_t TRunClock::LeftMs(int64_t done, int64_t total) const {
  if (done <= 0 || total <= 0) return -1;
  if (done >= total) return 0;
  const double rate = double(ElapsedMs()) / double(done);
  // With 25 of 100 done in 60000 ms, 2400 ms each times 75 leaves 180000.
  return int64_t(rate * double(total - done) + 0.5);
}

QString TRunClock::Text(int64_t ms) {
  if (ms < 0) return QStringLiteral("--:--:--");
  const int64_t s = (ms + 500) / 1000;
  return QString::asprintf("%.2lld:%.2lld:%.2lld", (long long)(s / 3600), (long long)(s / 60 % 60), (long long)(s % 60));
}
