/*
 * Routes FFmpeg's log and messages given to Post into one hub, which splits them into lines and
 * queues each line to the loggers whose level admits it. Deliver then runs on the logger's own
 * thread and calls the handlers. The hub's lock guards the logger list and level changes, while an
 * atomic maximum lets the FFmpeg callback drop unwanted messages without locking.
 */
#include "FFLogger.h"

#include "FFCommon.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

// Every live logger, and the FFmpeg callback that feeds them. FFmpeg calls
// the callback on any thread; a line may arrive in pieces, so each thread
// keeps its unfinished line.
struct TLoggerHub {
  std::mutex Lock;
  std::vector<TFFLogger *> Loggers;  // guarded by Lock
  std::atomic<int> MaxLevel{-1};     // most detailed level any logger passes; -1 none

  static TLoggerHub &Instance() {
    static TLoggerHub hub;
    return hub;
  }

  // The caller must hold Lock. Loggers at levels 5 and 7 give 7; an empty list gives -1, which
  // sends FFmpeg's messages to its default callback.
  void UpdateMaxLevel() {
    int level = -1;
    for (TFFLogger *logger : Loggers) level = std::max(level, logger->FLevel);
    MaxLevel = level;
  }

  void Add(TFFLogger *logger) {
    std::lock_guard<std::mutex> guard(Lock);
    Loggers.push_back(logger);
    UpdateMaxLevel();
  }

  void Remove(TFFLogger *logger) {
    std::lock_guard<std::mutex> guard(Lock);
    Loggers.erase(std::remove(Loggers.begin(), Loggers.end(), logger), Loggers.end());
    UpdateMaxLevel();
  }

  void Send(int level, const QString &text) {
    // Thread id and source are read here, on the logging thread, because Deliver runs later on the
    // logger's thread.
    const qint64 thread = TFFLogger::CurrentThreadId();
    const QString source = TFFLogger::ThreadSource();
    const QStringList lines = text.split(QLatin1Char('\n'));
    std::lock_guard<std::mutex> guard(Lock);
    for (TFFLogger *logger : Loggers) {
      if (level > logger->FLevel) continue;
      for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        // Queuing keeps handlers outside Lock, so they may log or change the level without
        // deadlock. The logger is the context object, so Qt discards its pending calls when it is
        // destroyed.
        QMetaObject::invokeMethod(
            logger, [logger, thread, level, source, line] { logger->Deliver(thread, level, source, line); },
            Qt::QueuedConnection);
      }
    }
  }
};

namespace {

thread_local QString tSource;

// FFmpeg's levels in steps of 8 from AV_LOG_PANIC (0); AV_LOG_QUIET is -8.
int LevelFromFFmpeg(int avLevel) {
  if (avLevel < AV_LOG_PANIC) return llQuiet;
  // AV_LOG_ERROR (16) gives 16 / 8 + 1 = 3, llError; AV_LOG_TRACE (56) would give 8 and is capped
  // at llDebug.
  return std::min(int(llDebug), avLevel / 8 + 1);
}

thread_local QByteArray tPendingLine;
// FFmpeg keeps its line-start state here between calls, so a continued piece gets no second
// prefix.
thread_local int tPrintPrefix = 1;

void FFmpegLogCallback(void *avcl, int avLevel, const char *fmt, va_list vl) {
  TLoggerHub &hub = TLoggerHub::Instance();
  const int level = LevelFromFFmpeg(avLevel);
  const int maxLevel = hub.MaxLevel.load(std::memory_order_relaxed);
  if (maxLevel < 0) {
    av_log_default_callback(avcl, avLevel, fmt, vl);
    return;
  }
  if (level > maxLevel) return;
  char buf[2048];
  av_log_format_line2(avcl, avLevel, fmt, vl, buf, sizeof buf, &tPrintPrefix);
  tPendingLine += buf;
  // Pieces wait for the newline, and the completed text goes out at the level of its last piece.
  if (!tPendingLine.endsWith('\n')) return;
  const QString text = QString::fromUtf8(tPendingLine);
  tPendingLine.clear();
  hub.Send(level, text);
}

}  // namespace

TFFLogger::TFFLogger(QObject *parent) : QObject(parent) {
  static std::once_flag installed;
  std::call_once(installed, [] { av_log_set_callback(FFmpegLogCallback); });
  TLoggerHub::Instance().Add(this);
}

TFFLogger::~TFFLogger() { TLoggerHub::Instance().Remove(this); }

int TFFLogger::LogLevel() const { return FLevel; }

void TFFLogger::SetLogLevel(int level) {
  TLoggerHub &hub = TLoggerHub::Instance();
  std::lock_guard<std::mutex> guard(hub.Lock);
  FLevel = std::clamp(level, int(llQuiet), int(llDebug));
  hub.UpdateMaxLevel();
}

void TFFLogger::Post(int level, const QString &message) { TLoggerHub::Instance().Send(level, message); }

qint64 TFFLogger::CurrentThreadId() { return static_cast<qint64>(::syscall(SYS_gettid)); }

void TFFLogger::Deliver(qint64 threadId, int level, const QString &source, const QString &message) {
  if (OnLog) OnLog(this, threadId, level, message);
  if (OnSourceLog) OnSourceLog(this, threadId, level, source, message);
}

// Saving the outer name lets scopes nest; they must end in reverse order on the same thread.
TFFLogger::TSourceScope::TSourceScope(const QString &source) : FOuter(tSource) { tSource = source; }

TFFLogger::TSourceScope::~TSourceScope() { tSource = FOuter; }

QString TFFLogger::ThreadSource() { return tSource; }
