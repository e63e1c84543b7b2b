#pragma once
// The working time of a conversion (pauses left out) and the time left that
// follows from the share done so far. Used for a row's task and for a whole run.
#include <QElapsedTimer>
#include <QString>
#include <cstdint>

class TRunClock {
 public:
  void Start();            // from zero, running
  void Pause();            // the time until Resume does not count
  void Resume();
  void Stop();             // back to not started
  bool Started() const { return FStarted; }
  int64_t ElapsedMs() const;
  // Working time still needed when done of total is converted; -1 while
  // nothing is done yet (no rate is known).
  int64_t LeftMs(int64_t done, int64_t total) const;

  // "hh:mm:ss" of a time in milliseconds; "--:--:--" for a negative one.
  static QString Text(int64_t ms);

 private:
  QElapsedTimer FTimer;    // runs while not paused
  int64_t FBankedMs = 0;   // working time before the last pause
  bool FStarted = false;
  bool FPaused = false;
};
