// bench_runs: converts one input as many tasks of one encoder, either as the
// encoder admits them (the process's measured budget, or one given here) or
// all at once (no budget: every task starts together with the libraries'
// thread counts, as before admission existed).
//   bench_runs [--tasks N] [--all-at-once] [--memory-mb M] [--cores C]
//              [--x264-default] INPUT OUTPUT_PREFIX EXT
// Task i writes OUTPUT_PREFIX<i>.EXT. Prints "seconds: S", "peak-rss-mb: M"
// and "most-at-once: K" (the most tasks running together).
#include "FFEncoder.h"
#include "FFLogger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <sys/resource.h>

namespace {
long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int tasks = 16;
  bool allAtOnce = false;
  TFFBudget given;
  bool budgetGiven = false;
  TOutputOptions out;
  QStringList rest;
  for (int i = 0; i < args.size(); ++i) {
    const QString a = args[i];
    if (a == "--tasks") tasks = args.value(++i).toInt();
    else if (a == "--all-at-once") allAtOnce = true;
    else if (a == "--memory-mb") given.MemoryBytes = args.value(++i).toLongLong() * 1024 * 1024, budgetGiven = true;
    else if (a == "--cores") given.Cores = args.value(++i).toInt(), budgetGiven = true;
    else if (a == "--x264-default") out.VideoCodec = "libx264", out.VideoPreset = "libx264-default";
    else rest << a;
  }
  if (rest.size() != 3) {
    fprintf(stderr, "usage: bench_runs [options] INPUT OUTPUT_PREFIX EXT\n");
    return 2;
  }
  TFFLogger logger;
  logger.SetLogLevel(llError);
  logger.OnLog = [](TFFLogger *, qint64 thread, int level, const QString &msg) {
    fprintf(stderr, "#%lld.%d: %s\n", (long long)thread, level, qPrintable(msg));
  };
  TFFEncoder encoder;
  if (!encoder.LoadLibraries("LibAV")) {
    fprintf(stderr, "%s\n", qPrintable(encoder.LastErrorText()));
    return 1;
  }
  if (allAtOnce) encoder.SetBudget(TFFBudget{});
  else if (budgetGiven) encoder.SetBudget(given);
  int running = 0, most = 0;
  bool failed = false, done = false;
  encoder.OnProgress = [&](TFFEncoder *, PProgressInfo info) {
    if (info->DoneTime == 0) most = std::max(most, ++running);  // the notification of its start
  };
  encoder.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &info) {
    if (info.TaskIndex < 0) {
      done = true;
      app.quit();
      return;
    }
    --running;
    if (info.HadError) {
      failed = true;
      fprintf(stderr, "task %d: %s\n", info.TaskIndex, qPrintable(info.ErrorText));
    }
  };
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < tasks; ++i) {
    const int t = encoder.AddTask(rest[0], TInputOptions());
    if (t < 0 || !encoder.SetOutputFile(t, rest[1] + QString::number(i) + "." + rest[2], out)) {
      fprintf(stderr, "%s\n", qPrintable(encoder.LastErrorText()));
      return 1;
    }
  }
  encoder.StartTask(tasks);
  if (!done) app.exec();
  printf("seconds: %.3f\npeak-rss-mb: %.1f\nmost-at-once: %d\n", timer.elapsed() / 1000.0, PeakRssKb() / 1024.0, most);
  const TFFBudget budget = encoder.Budget();
  printf("budget-mb: %lld\nbudget-cores: %d\n", (long long)(budget.MemoryBytes / (1024 * 1024)), budget.Cores);
  return failed ? 1 : 0;
}
