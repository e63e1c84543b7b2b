// bench_engine: converts files with the program's encoder and reports the
// wall time and the peak memory, so bench/engine.sh can set them beside the
// ffmpeg tool's.
//   bench_engine [--tasks N] [--hook none|nodraw|text] [--x264-default | --mpeg4 BITRATE]
//                [--opt name=value ...] INPUT OUTPUT_PREFIX EXT
// Task i writes OUTPUT_PREFIX<i>.EXT. Prints "seconds: S" and "peak-rss-mb: M".
#include "FFEncoder.h"
#include "FFLogger.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the text hook
  QStringList args = app.arguments().mid(1);
  int tasks = 1;
  QString hook = "none";
  TOutputOptions out;
  QStringList rest;
  for (int i = 0; i < args.size(); ++i) {
    const QString a = args[i];
    if (a == "--tasks") tasks = args.value(++i).toInt();
    else if (a == "--hook") hook = args.value(++i);
    else if (a == "--x264-default") out.VideoCodec = "libx264", out.VideoPreset = "libx264-default";
    else if (a == "--mpeg4") out.VideoCodec = "mpeg4", out.VideoBitrate = args.value(++i).toInt();
    else if (a == "--opt") out.ExtOptions += args.value(++i) + "\n";
    else rest << a;
  }
  if (rest.size() != 3) {
    fprintf(stderr, "usage: bench_engine [options] INPUT OUTPUT_PREFIX EXT\n");
    return 2;
  }
  TFFLogger logger;
  logger.SetLogLevel(llWarning);
  logger.OnLog = [](TFFLogger *, qint64 thread, int level, const QString &msg) {
    fprintf(stderr, "#%lld.%d: %s\n", (long long)thread, level, qPrintable(msg));
  };
  TFFEncoder encoder;
  if (!encoder.LoadLibraries("LibAV")) {
    fprintf(stderr, "%s\n", qPrintable(encoder.LastErrorText()));
    return 1;
  }
  out.VideoOutputHook = hook != "none";
  if (hook == "nodraw") encoder.OnVideoOutputHook = [](TFFEncoder *, PHookInfo) {};
  if (hook == "text")
    encoder.OnVideoOutputHook = [](TFFEncoder *, PHookInfo info) {
      QPainter painter(info->Picture);
      painter.setPen(Qt::white);
      painter.setFont(QFont("Sans", 18, QFont::Bold));
      painter.drawText(40, 60, QStringLiteral("vconv watermark %1").arg(info->FrameNo));
    };
  bool failed = false, done = false;
  encoder.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &info) {
    if (info.TaskIndex < 0) {
      done = true;
      app.quit();
    } else if (info.HadError) {
      failed = true;
      fprintf(stderr, "task %d: %s\n", info.TaskIndex, qPrintable(info.ErrorText));
    }
  };
  // The conversion's time: from opening the inputs to the all-done
  // notification (the program's own start-up is not part of it).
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
  printf("seconds: %.3f\npeak-rss-mb: %.1f\n", timer.elapsed() / 1000.0, PeakRssKb() / 1024.0);
  return failed ? 1 : 0;
}
