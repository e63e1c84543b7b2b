// The window program under SIGTERM (logout, shutdown, kill), SIGINT and
// SIGHUP: it ends by itself with 128 + the signal, during the splash as
// once its window is up.
#include "TestEnv.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>

class TestStopSignals : public QObject {
  Q_OBJECT
 private slots:
  void endsOnASignal_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("afterMs");
    QTest::newRow("SIGTERM with the window up") << int(SIGTERM) << 8000;
    QTest::newRow("SIGHUP with the window up") << int(SIGHUP) << 8000;
    QTest::newRow("SIGINT with the window up") << int(SIGINT) << 8000;
    QTest::newRow("SIGTERM during the splash") << int(SIGTERM) << 1500;
  }
  void endsOnASignal() {
    QFETCH(int, signal);
    QFETCH(int, afterMs);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(TestEnv::AppDir() + "/vconv", {TestEnv::Fixture("video.mp4")});
    QVERIFY(p.waitForStarted());
    QThread::msleep(afterMs);
    QCOMPARE(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), signal);
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      QFAIL("the program did not end on the signal");
    }
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 128 + signal);
  }
};

QTEST_GUILESS_MAIN(TestStopSignals)
#include "test_stop_signals.moc"
