// bench_watermark: converts files the way the window program's list does,
// all tasks in one TFFEncoder with the list's output hook, and reports the
// conversion's wall time, so bench/watermark.sh can set a run with a text
// watermark beside one without.
//   bench_watermark [--watermark | --watermark-on-picture] INPUT... OUTPUT_FOLDER
// --watermark hands the list's overlay to the encoder (the program's path);
// --watermark-on-picture draws the same text onto the hook picture (the
// round trip through RGB a drawing handler costs). Every input is one task,
// all started at once. Prints "seconds: S" and "cpu-seconds: C" (the
// process's user and system time, which a busy machine disturbs less).
#include "EntyMediaInfo.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "UnitWaterMarkStamp.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto s = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

enum TMode { mNone, mOverlay, mOnPicture };

// What the list keeps per task for its hook.
struct TTaskHook {
  explicit TTaskHook(TWaterMarkStamp stamp) : WaterMark(std::move(stamp)) {}
  TWaterMarkOverlay WaterMark;
};

TWaterMarkStamp Stamp(const QString &sourceSize) {
  TMediaInfo item;
  item.SourceSize = sourceSize;
  item.WaterMarkEft = std::make_unique<TWarterMarkEft>();
  item.WaterMarkEft->Enabled = true;
  item.WaterMarkEft->Text = QStringLiteral("vconv 水印 Watermark");
  item.WaterMarkEft->Left = 5;
  item.WaterMarkEft->Top = 5;   // no font chosen: white bold 18-point Tahoma
  return MakeWaterMarkStamp(item);
}

// The values of an MP4 H.264 profile at the source's size.
TOutputOptions ProfileOptions(const QString &file) {
  TOutputOptions o;
  o.OutputFile = file;
  o.VideoCodec = "libx264";
  o.VideoPreset = "libx264-default";
  o.VideoBitrate = 2000000;
  o.VideoFrameRate = "25";
  o.AudioCodec = "aac";
  o.AudioBitrate = 128000;
  o.AudioChannels = 2;
  o.AudioSampleRate = 44100;
  o.VideoOutputHook = true;   // every task of the list asks for it
  return o;
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the watermark
  QStringList args = app.arguments().mid(1);
  TMode mode = mNone;
  if (!args.isEmpty() && args.first() == "--watermark") mode = mOverlay, args.removeFirst();
  else if (!args.isEmpty() && args.first() == "--watermark-on-picture") mode = mOnPicture, args.removeFirst();
  if (args.size() < 2) {
    fprintf(stderr, "usage: bench_watermark [--watermark | --watermark-on-picture] INPUT... OUTPUT_FOLDER\n");
    return 2;
  }
  const QString folder = args.takeLast();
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
  QMutex hooksLock;
  QHash<int, std::shared_ptr<const TTaskHook>> hooks;
  encoder.OnVideoOutputHook = [&](TFFEncoder *, PHookInfo info) {
    std::shared_ptr<const TTaskHook> hook;
    {
      QMutexLocker lock(&hooksLock);
      hook = hooks.value(info->TaskIndex);
    }
    if (!hook) return;
    if (mode == mOverlay) info->Overlay = hook->WaterMark.For(*info);
    if (mode == mOnPicture && info->FrameNo > 1)
      DrawWaterMarkStamp(hook->WaterMark.Stamp(), *info->Picture, info->FrameNo);
  };
  encoder.OnVideoInputHook = [](TFFEncoder *, PHookInfo) {};
  encoder.OnAudioHook = [](TFFEncoder *, PAudioHookInfoEnc) {};
  bool failed = false, done = false;
  encoder.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &info) {
    if (info.TaskIndex < 0) {
      done = true;
      app.quit();
    } else if (info.HadError || !info.Completed) {
      failed = true;
      fprintf(stderr, "task %d: %s\n", info.TaskIndex, qPrintable(info.ErrorText));
    }
  };
  const QString sourceSize = qEnvironmentVariable("BENCH_SOURCE_SIZE", "1280x720");
  // From opening the inputs to the all-done notification.
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < args.size(); ++i) {
    const QString out = folder + QString("/out%1.mp4").arg(i);
    const int t = encoder.AddTask(args[i], TInputOptions());
    if (t < 0 || !encoder.SetOutputFile(t, out, ProfileOptions(out))) {
      fprintf(stderr, "%s: %s\n", qPrintable(args[i]), qPrintable(encoder.LastErrorText()));
      return 1;
    }
    QMutexLocker lock(&hooksLock);
    hooks.insert(t, std::make_shared<TTaskHook>(mode == mNone ? TWaterMarkStamp() : Stamp(sourceSize)));
  }
  encoder.StartTask(args.size());
  if (!done) app.exec();
  printf("seconds: %.3f\ncpu-seconds: %.3f\n", timer.elapsed() / 1000.0, CpuSeconds());
  return failed ? 1 : 0;
}
