// The logger: one call per line on the creating thread, levels filtered.
#include "FFCommon.h"
#include "FFLogger.h"

#include <QThread>
#include <QtTest>

namespace {
// Thread is the id the logger reports for the message's origin; OnMainThread records where the
// handler itself ran. The two differ for messages from a worker.
struct TLine {
  qint64 Thread;
  int Level;
  QString Text;
  bool OnMainThread;
};
}  // namespace

class TestLogger : public QObject {
  Q_OBJECT
 private slots:
  void levelsAndLines();
  void fromWorkerThreadOnMainThread();
  void engineMessagesAndLevelChange();
};

namespace {
void Attach(TFFLogger &logger, QList<TLine> &lines) {
  logger.OnLog = [&lines](TFFLogger *, qint64 thread, int level, const QString &msg) {
    lines << TLine{thread, level, msg, QThread::currentThread() == QCoreApplication::instance()->thread()};
  };
}
}  // namespace

void TestLogger::levelsAndLines() {
  TFFLogger logger;
  QList<TLine> lines;
  Attach(logger, lines);
  // The closing newline ends the line and is not part of the text passed on.
  av_log(nullptr, AV_LOG_ERROR, "error %d\n", 3);
  av_log(nullptr, AV_LOG_WARNING, "two ");   // a line in pieces is one line
  av_log(nullptr, AV_LOG_WARNING, "pieces\n");
  av_log(nullptr, AV_LOG_INFO, "first\nsecond\n");
  // Without a SetLogLevel call, info still passes but verbose and debug do not.
  av_log(nullptr, AV_LOG_VERBOSE, "held back\n");
  av_log(nullptr, AV_LOG_DEBUG, "held back too\n");
  av_log(nullptr, AV_LOG_PANIC, "panic\n");
  QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 5, 10000);
  // Five lines have arrived by now; the extra wait gives a wrongly passed sixth time to appear.
  QTest::qWait(100);
  QCOMPARE(lines.size(), 5);
  const QList<QPair<int, QString>> expected{
      {llError, "error 3"}, {llWarning, "two pieces"}, {llInfo, "first"}, {llInfo, "second"}, {llPanic, "panic"}};
  for (int i = 0; i < 5; ++i) {
    QCOMPARE(lines[i].Level, expected[i].first);
    QCOMPARE(lines[i].Text, expected[i].second);
    QCOMPARE(lines[i].Thread, TFFLogger::CurrentThreadId());
  }
  // The program's log line for such a message: "#" thread "." level ": " text.
  const QString logged = QString("#%1.%2: %3").arg(lines[0].Thread).arg(lines[0].Level).arg(lines[0].Text);
  // The first 3 is the number of llError, the second comes from the formatted message.
  QCOMPARE(logged, QString("#%1.3: error 3").arg(TFFLogger::CurrentThreadId()));
}

void TestLogger::fromWorkerThreadOnMainThread() {
  TFFLogger logger;
  QList<TLine> lines;
  Attach(logger, lines);
  qint64 workerId = 0;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    workerId = TFFLogger::CurrentThreadId();
    av_log(nullptr, AV_LOG_INFO, "from a worker\n");
  }));
  worker->start();
  // Blocks this thread without processing events, so the line is delivered only in the wait below.
  // It also makes workerId ready to read.
  worker->wait();
  QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 1, 10000);
  QVERIFY(lines[0].OnMainThread);
  QCOMPARE(lines[0].Thread, workerId);
  QVERIFY(workerId != TFFLogger::CurrentThreadId());
  QCOMPARE(lines[0].Text, QString("from a worker"));
}

void TestLogger::engineMessagesAndLevelChange() {
  TFFLogger logger;
  QList<TLine> lines;
  Attach(logger, lines);
  // The engine's own messages go through the same level filter as those of av_log.
  TFFLogger::Post(llError, "Error occurs VideoHook event: x");
  TFFLogger::Post(llVerbose, "not passed");
  // Raising the level does not bring back "not passed", which was posted earlier: two lines are
  // expected, not three.
  logger.SetLogLevel(llDebug);
  av_log(nullptr, AV_LOG_VERBOSE, "now passed\n");
  QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 2, 10000);
  QCOMPARE(lines[0].Text, QString("Error occurs VideoHook event: x"));
  QCOMPARE(lines[0].Level, int(llError));
  QCOMPARE(lines[1].Level, int(llVerbose));
}

// Supplies the application object and the main thread that the handler's thread check compares
// with.
QTEST_GUILESS_MAIN(TestLogger)
#include "test_logger.moc"
