// bench_player MODE FILE [SECONDS]
//   play: plays FILE into a 640x360 window for SECONDS and prints the
//         largest sound-to-picture drift ("drift-ms: N") and the pictures
//         shown and dropped; the script measures the CPU time around it.
//   seek: plays FILE and seeks to a series of places, printing the median
//         time from SeekTo to the first new picture painted ("seek-ms: N").
#include "FFPlayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Runs the event loop for ms milliseconds (sleeping while there is nothing
// to do, so the figures are the player's own).
void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until done() (checked every millisecond) or the timeout.
bool SpinUntil(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || t.elapsed() > timeoutMs) loop.quit();
  });
  poll.start(1);
  loop.exec();
  return done();
}

int Play(TFFPlayer &player, QWidget &view, const QString &file, int seconds) {
  if (!player.OpenAndPlay(file, &view, false)) {
    std::fprintf(stderr, "open failed: %s\n", qPrintable(player.LastErrorText()));
    return 1;
  }
  Spin(seconds * 1000);
  TPlayerStats s = player.Stats();
  std::printf("drift-ms: %.1f\nmean-drift-ms: %.1f\n", s.MaxDriftUs / 1000.0, s.MeanDriftUs / 1000.0);
  std::printf("frames-shown: %lld\nframes-dropped: %lld\naudio-device: %d\n", (long long)s.FramesShown,
              (long long)s.FramesDropped, s.AudioClock ? 1 : 0);
  player.StopPlayback(true);
  return 0;
}

int Seek(TFFPlayer &player, QWidget &view, const QString &file, int flags) {
  if (!player.OpenAndPlay(file, &view, false)) {
    std::fprintf(stderr, "open failed: %s\n", qPrintable(player.LastErrorText()));
    return 1;
  }
  Spin(1000);
  const int64_t duration = player.Duration();
  std::vector<double> times, exactTimes;
  for (int i = 0; i < 15; ++i) {
    // Spread over the file, forwards and backwards, off the key frames.
    int64_t target = (int64_t(i) * 7919 % 97) * (duration - 2000000) / 97 + 330000;
    int64_t before = player.Stats().SeeksShown;
    QElapsedTimer t;
    t.start();
    player.SeekTo(flags, target);
    if (!SpinUntil([&] { return player.Stats().SeeksShown > before; }, 5000)) {
      std::fprintf(stderr, "seek to %lld showed nothing\n", (long long)target);
      continue;
    }
    times.push_back(t.nsecsElapsed() / 1e6);
    // The picture of the target itself (the first new picture may come from
    // the key frame before it).
    if (SpinUntil([&] { return player.Stats().ShownPTS >= target - 40000; }, 5000))
      exactTimes.push_back(t.nsecsElapsed() / 1e6);
    Spin(400);
  }
  player.StopPlayback(true);
  if (times.empty()) return 1;
  std::sort(times.begin(), times.end());
  std::printf("seek-ms: %.1f\nseek-max-ms: %.1f\n", times[times.size() / 2], times.back());
  if (!exactTimes.empty()) {
    std::sort(exactTimes.begin(), exactTimes.end());
    std::printf("seek-target-ms: %.1f\nseek-target-max-ms: %.1f\n", exactTimes[exactTimes.size() / 2],
                exactTimes.back());
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_player play|seek|seek-key FILE [SECONDS]\n");
    return 2;
  }
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString file = QString::fromLocal8Bit(argv[2]);
  const int seconds = argc > 3 ? atoi(argv[3]) : 20;
  QWidget view;
  view.resize(640, 360);
  view.show();
  TFFPlayer player;
  if (!player.LoadLibraries(QCoreApplication::applicationDirPath() + "/LibAV")) {
    std::fprintf(stderr, "%s\n", qPrintable(player.LastErrorText()));
    return 1;
  }
  if (mode == "play") return Play(player, view, file, seconds);
  if (mode == "seek") return Seek(player, view, file, sfExact);
  if (mode == "seek-key") return Seek(player, view, file, sfKeyFrame);
  return 2;
}
