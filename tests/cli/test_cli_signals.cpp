// vconv-cli under stop signals and failing threads: Ctrl-C, SIGTERM and
// SIGHUP in the middle of a conversion and in its first second, a second
// signal or SIGKILL, and a task whose thread the system refuses. Outputs are
// closed and named, or left as ".part" only when the program was killed, and
// no file without picture or sound keeps a name.
#include "CliRun.h"
#include "FFBudget.h"
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <csignal>

using namespace TestEnv;

class TestCliSignals : public QObject {
  Q_OBJECT
  QString FApp;   // an installation folder with the test catalog

  QStringList Base(const QString &out) { return {"--app-folder", FApp, "-o", out}; }

 private slots:
  void initTestCase() {
    QVERIFY2(QFile::exists(Program()), qPrintable(Program()));
    FApp = MakeCliApp();
    QVERIFY(!FApp.isEmpty());
  }

  // Ctrl-C stops the conversion; the output is closed properly and plays.
  void stopsCleanlyOnInterrupt() {
    const QString out = NewTempDir(), source = NewTempDir() + "/thirty.mp4";
    QVERIFY(Ffmpeg({"-stream_loop", "2", "-i", Fixture("long.mp4"), "-c", "copy", source}));  // 30 s
    QProcess p;
    p.start(Program(), Base(out) + QStringList{"-p", "cli-mp4", "--vbitrate", "high", source});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!OutputFiles(out).isEmpty() || p.state() == QProcess::NotRunning, 120000);
    QThread::msleep(300);
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(120000));
    if (p.exitCode() == 0) QSKIP("the conversion ended before the interrupt arrived");
    QCOMPARE(p.exitCode(), 130);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("interrupted"));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const QJsonObject probe = Probe(files[0]);
    QCOMPARE(ProbeStream(probe, "video")["codec_name"].toString(), QString("h264"));
    const double length = ProbeDuration(probe);
    QVERIFY2(length > 0 && length < 29, qPrintable(QString::number(length)));
    QVERIFY(Ffmpeg({"-v", "error", "-xerror", "-i", files[0], "-f", "null", "-"}));
  }

  // A task whose thread the system refuses fails with its reason; the run
  // goes on with the others and ends.
  void failsATaskWithoutAThread_data() {
    QTest::addColumn<int>("refused");
    QTest::addColumn<int>("finished");
    QTest::newRow("the first of three") << 1 << 2;
    QTest::newRow("every one") << 3 << 0;
  }
  void failsATaskWithoutAThread() {
    QFETCH(int, refused);
    QFETCH(int, finished);
    const QString out = NewTempDir();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VCONV_FAIL_TASK_THREADS", QString::number(refused));
    p.setProcessEnvironment(env);
    p.start(Program(), Base(out) + QStringList{"-p", "cli-mp4", "--size", "160x120", "--jobs", "1", Fixture("video.mp4"),
                                               Fixture("video.avi"), Fixture("video.flv")});
    QVERIFY(p.waitForFinished(300000));
    const QString err = QString::fromUtf8(p.readAllStandardError()), stdOut = QString::fromUtf8(p.readAllStandardOutput());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(err.count("cannot start the task's thread"), refused);
    QCOMPARE(stdOut.count("finished: "), finished);
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), finished);
    for (const QString &file : files) QVERIFY2(!file.endsWith(".part") && DecodesToTheEnd(file), qPrintable(file));
  }

  // A signal at once, or before a first packet: the program ends with
  // 128 + the signal, and no file without picture or sound keeps a name.
  void signalInTheFirstSecond_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("afterMs");
    QTest::newRow("SIGHUP at once") << int(SIGHUP) << 0;
    QTest::newRow("SIGHUP after 100 ms") << int(SIGHUP) << 100;
    // Around the first packets: sound may be written while the picture
    // encoder still looks ahead.
    for (int ms = 150; ms <= 450; ms += 50)
      QTest::newRow(qPrintable(QString("SIGTERM after %1 ms").arg(ms))) << int(SIGTERM) << ms;
    QTest::newRow("SIGINT after 500 ms") << int(SIGINT) << 500;
    QTest::newRow("SIGHUP after 800 ms") << int(SIGHUP) << 800;
  }
  void signalInTheFirstSecond() {
    QFETCH(int, signal);
    QFETCH(int, afterMs);
    const QString out = NewTempDir();
    QProcess p;
    p.start(Program(), Base(out) + QStringList{"-p", "cli-mp4", "--vbitrate", "high", Fixture("long.mp4")});
    QVERIFY(p.waitForStarted());
    QThread::msleep(afterMs);
    ::kill(pid_t(p.processId()), signal);
    QVERIFY(p.waitForFinished(120000));
    if (p.exitStatus() == QProcess::CrashExit) {
      // Before the program could take its signals: ended by the default
      // action, before anything was written.
      QCOMPARE(OutputFiles(out), QStringList());
      return;
    }
    if (p.exitCode() == 0) QSKIP("the conversion ended before the signal arrived");
    QCOMPARE(p.exitCode(), 128 + signal);
    for (const QString &file : OutputFiles(out)) {
      QVERIFY2(!file.endsWith(".part"), qPrintable(file));
      QVERIFY2(!ProbeStream(Probe(file), "video").isEmpty(), qPrintable(file));
      QVERIFY2(DecodesToTheEnd(file), qPrintable(file));
    }
  }

  // A signal stops all four running files; each output is closed properly
  // and named; the exit status is 128 + the signal.
  void stopSignals_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("SIGINT") << int(SIGINT) << 130;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 129;
  }
  void stopSignals() {
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    const QString out = NewTempDir();
    QProcess p;
    StartFour(p, out);
    const int running = RunningAtOnce();
    if (!WaitForParts(p, out, running)) QSKIP("the conversions ended before the signal could be sent");
    QThread::msleep(300);
    ::kill(pid_t(p.processId()), signal);
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    if (p.exitCode() == 0) QSKIP("the conversions ended before the signal arrived");
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("interrupted"));
    // The files that were running are closed and named; those still waiting never started.
    const QStringList files = OutputFiles(out);
    QVERIFY2(files.size() >= running && files.size() <= 4, qPrintable(files.join(' ')));
    for (const QString &file : files) {
      QVERIFY2(file.endsWith(".mp4"), qPrintable(file));
      QVERIFY2(DecodesToTheEnd(file), qPrintable(file));
    }
  }

  // A second signal during the stop, or SIGKILL: the program ends at once;
  // whatever carries a final name decodes to its end, the rest is ".part".
  void endsAtOnce_data() {
    QTest::addColumn<bool>("kill");
    QTest::newRow("second Ctrl-C") << false;
    QTest::newRow("SIGKILL") << true;
  }
  void endsAtOnce() {
    QFETCH(bool, kill);
    const QString out = NewTempDir();
    QProcess p;
    StartFour(p, out);
    if (!WaitForParts(p, out, RunningAtOnce())) QSKIP("the conversions ended before the signal could be sent");
    QThread::msleep(200);
    const pid_t pid = pid_t(p.processId());
    if (kill) {
      ::kill(pid, SIGKILL);
    } else {
      ::kill(pid, SIGINT);
      QThread::msleep(20);
      ::kill(pid, SIGINT);
    }
    QVERIFY(p.waitForFinished(20000));
    if (!kill) {
      QCOMPARE(p.exitStatus(), QProcess::NormalExit);
      if (p.exitCode() == 0) QSKIP("the conversions ended before the signals arrived");
      QCOMPARE(p.exitCode(), 130);
    }
    for (const QString &file : OutputFiles(out)) {
      if (file.endsWith(".part")) continue;
      QVERIFY2(DecodesToTheEnd(file), qPrintable(file));
    }
  }

 private:
  // Four copies of the long clip at a high bitrate, all at once.
  void StartFour(QProcess &p, const QString &out) {
    const QString in = NewTempDir();
    QStringList inputs;
    for (int i = 1; i <= 4; ++i) {
      inputs << in + QString("/clip%1.mp4").arg(i);
      QVERIFY(QFile::copy(Fixture("long.mp4"), inputs.last()));
    }
    p.start(Program(), Base(out) + QStringList{"-p", "cli-mp4", "--vbitrate", "high"} + inputs);
    QVERIFY(p.waitForStarted());
  }
  // The engine runs at most one file per core at once.
  static int RunningAtOnce() {
    const int cores = ffbudget::Measure().Cores;
    return cores > 0 ? qMin(4, cores) : 4;
  }
  static bool WaitForParts(QProcess &p, const QString &out, int count) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000 && p.state() != QProcess::NotRunning) {
      if (OutputFiles(out).filter(QRegularExpression("\\.part$")).size() >= count) return true;
      p.waitForFinished(20);   // also notices that the program has ended
    }
    return false;
  }
};

QTEST_GUILESS_MAIN(TestCliSignals)
#include "test_cli_signals.moc"
