#pragma once
// TFFLogger: hands the media engine's messages (FFmpeg's log and the
// engine's own errors) to the program, one call of OnLog per line, on the
// thread that created the logger (the user-interface thread).
//
// Threads: messages may come from any thread; they are queued to the
// logger's thread and delivered there one at a time. Messages of a level
// above LogLevel (llInfo unless changed) are held back before queueing.
// A thread that works for one file names it (TSourceScope): its lines
// carry that name, so a program running several files tells them apart.
#include <QObject>
#include <QString>

#include <functional>

enum TLogLevel {
  llQuiet = 0,
  llPanic = 1,
  llFatal = 2,
  llError = 3,
  llWarning = 4,
  llInfo = 5,
  llVerbose = 6,
  llDebug = 7,
};

class TFFLogger : public QObject {
  Q_OBJECT
 public:
  explicit TFFLogger(QObject *parent = nullptr);
  ~TFFLogger() override;

  // The most detailed level passed on (llInfo: llQuiet .. llInfo pass,
  // llVerbose and llDebug are held back).
  int LogLevel() const;
  void SetLogLevel(int level);

  // AThreadID: the system id of the thread that logged; ALogLevel a TLogLevel.
  std::function<void(TFFLogger *Sender, qint64 AThreadID, int ALogLevel, const QString &ALogMsg)> OnLog;
  // The same with the name of the file the logging thread worked for (empty
  // when it named none); called after OnLog.
  std::function<void(TFFLogger *Sender, qint64 AThreadID, int ALogLevel, const QString &ASource,
                     const QString &ALogMsg)>
      OnSourceLog;

  // Names the file the calling thread works for while the scope lasts.
  class TSourceScope {
   public:
    explicit TSourceScope(const QString &source);
    ~TSourceScope();
    TSourceScope(const TSourceScope &) = delete;
    TSourceScope &operator=(const TSourceScope &) = delete;

   private:
    QString FOuter;
  };
  // The calling thread's file name (empty when none), e.g. for a thread it starts.
  static QString ThreadSource();

  // The engine's own messages (errors of the encoder, of a hook): sent to
  // every logger like FFmpeg's messages. Any thread.
  static void Post(int level, const QString &message);
  // The system id of the calling thread, as OnLog reports it.
  static qint64 CurrentThreadId();

 private:
  void Deliver(qint64 threadId, int level, const QString &source, const QString &message);
  friend struct TLoggerHub;
  int FLevel = llInfo;
};
