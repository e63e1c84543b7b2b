// Several vconv-cli processes at once, through GNU parallel on this machine
// (-S :): four processes converting the same twenty files into one folder
// never collide, and scripts/batch-parallel.sh spreads a folder, collects
// the JSON lines and reports the exit statuses.
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace TestEnv;

// Launches vconv-cli processes side by side and judges them from outside, by exit status, JSON
// report lines and the files found in the output folder. Both tests copy a short clip under
// several names into a fresh folder, start an external program through Run, parse its report with
// JsonLines and compare the counts with what is on disk. They share no state, so their order does
// not matter. A skip in initTestCase, which Qt Test calls first, skips them all.
class TestCliParallel : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void fourProcessesOneFolder();
  void batchScript_data();
  void batchScript();
};

namespace {
QString Cli() { return AppDir() + QStringLiteral("/vconv-cli"); }

// Returns -1 when the program cannot start, crashes or runs past 15 minutes, so none of these
// passes for a real exit code. After a failed wait, out and err are left untouched.
int Run(const QString &program, const QStringList &args, QString *out = nullptr, QString *err = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(900000)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
  if (err) *err = QString::fromUtf8(p.readAllStandardError());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// count copies of the half-second clip in a fresh folder.
QStringList Clips(const QString &folder, int count) {
  QStringList files;
  for (int i = 1; i <= count; ++i) {
    const QString file = folder + QStringLiteral("/clip%1.mp4").arg(i);
    // A failed copy only shortens the list; fourProcessesOneFolder compares its size with 20
    // before going on.
    if (QFile::copy(Fixture(QStringLiteral("short.mp4")), file)) files << file;
  }
  return files;
}

QList<QJsonObject> JsonLines(const QString &text) {
  QList<QJsonObject> lines;
  for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
    // Lines that are not JSON objects are dropped silently, so a garbled report shows up as a
    // wrong count in the callers.
    if (doc.isObject()) lines << doc.object();
  }
  return lines;
}
}  // namespace

void TestCliParallel::initTestCase() {
  if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty())
    QSKIP("GNU parallel is not installed (scripts/deps.sh installs it)");
  QVERIFY(QFileInfo(Cli()).isExecutable());
}

// The output names and the .part-then-rename rule hold across processes:
// 4 x 20 complete, distinct, playable files and nothing half-written.
void TestCliParallel::fourProcessesOneFolder() {
  const QStringList inputs = Clips(NewTempDir(), 20);
  QCOMPARE(inputs.size(), 20);
  const QString output = NewTempDir();
  // -N0 uses up one value after ":::" per job without putting it into the command, so the values 1
  // to 4 yield four identical commands, each with all 20 inputs: 80 conversions. -q keeps the
  // shell from interpreting the arguments.
  QStringList args{"--will-cite", "-q", "-S", ":", "-j", "4", "-N0", Cli(), "-p", "MP4", "-o", output, "--json"};
  args << inputs << ":::" << "1" << "2" << "3" << "4";
  QString out, err;
  const int exit = Run(QStringLiteral("parallel"), args, &out, &err);
  QVERIFY2(exit == 0, qPrintable(err.right(2000)));   // parallel's exit: the number of failed runs
  const QList<QJsonObject> lines = JsonLines(out);
  QCOMPARE(lines.size(), 80);
  QSet<QString> named;
  for (const QJsonObject &line : lines) {
    QCOMPARE(line.value("status").toString(), QStringLiteral("finished"));
    named << line.value("output").toString();
  }
  QCOMPARE(named.size(), 80);   // every run reports a name of its own
  // Hidden files are listed too, so a leftover with a leading dot would also break the count.
  const QStringList files = QDir(output).entryList(QDir::Files | QDir::Hidden);
  QCOMPARE(files.size(), 80);
  for (const QString &name : files) {
    QVERIFY2(!name.endsWith(QLatin1String(".part")), qPrintable(name));
    // With 80 distinct names and 80 files, this makes reports and folder match one to one.
    QVERIFY2(named.contains(output + QLatin1Char('/') + name), qPrintable(name));
  }
  // A sample of them is whole.
  for (int i = 0; i < files.size(); i += 16) {
    // Steps of 16 over 80 files probe indices 0, 16, 32, 48 and 64.
    const double seconds = ProbeDuration(Probe(output + QLatin1Char('/') + files[i]));
    QVERIFY2(seconds > 0.3 && seconds < 0.8, qPrintable(QStringLiteral("%1: %2 s").arg(files[i]).arg(seconds)));
  }
}

void TestCliParallel::batchScript_data() {
  QTest::addColumn<bool>("withBadFile");
  QTest::addColumn<int>("exitCode");
  QTest::newRow("all convert") << false << 0;
  QTest::newRow("one file is no media") << true << 1;
}

void TestCliParallel::batchScript() {
  QFETCH(bool, withBadFile);
  QFETCH(int, exitCode);
  const QString input = NewTempDir();
  QVERIFY(QDir(input).mkdir(QStringLiteral("sub")));
  QStringList clips = Clips(input, 4);
  // The subfolder and the blank in the name test the search below the top level and the quoting of
  // paths.
  QVERIFY(QFile::copy(Fixture(QStringLiteral("short.mp4")), input + QStringLiteral("/sub/deeper clip.mp4")));
  QVERIFY(QFile::copy(Fixture(QStringLiteral("notmedia.txt")), input + QStringLiteral("/readme.txt")));   // skipped
  // Named like a video, this one is expected to be tried and reported: 6 lines, 5 of them
  // finished.
  if (withBadFile) QVERIFY(QFile::copy(Fixture(QStringLiteral("notmedia.mp4")), input + QStringLiteral("/broken.mp4")));
  // The test does not create this folder itself.
  const QString output = NewTempDir() + QStringLiteral("/out");
  QString out, err;
  const int exit = Run(QStringLiteral("bash"),
                       {SourceDir() + QStringLiteral("/scripts/batch-parallel.sh"), "-p", "MP4", "-o", output, "-j", "2",
                        "-S", ":", "--cli", Cli(), input},
                       &out, &err);
  QVERIFY2(exit == exitCode, qPrintable(QStringLiteral("exit %1\n%2").arg(exit).arg(err.right(2000))));
  QFile results(output + QStringLiteral("/vconv-batch.jsonl"));
  QVERIFY(results.open(QIODevice::ReadOnly));
  const QList<QJsonObject> lines = JsonLines(QString::fromUtf8(results.readAll()));
  QCOMPARE(lines.size(), withBadFile ? 6 : 5);
  int finished = 0;
  for (const QJsonObject &line : lines) finished += line.value("status").toString() == QLatin1String("finished");
  QCOMPARE(finished, 5);
  QVERIFY2(err.contains(QStringLiteral("5 of %1 files converted").arg(lines.size())), qPrintable(err.right(500)));
  if (withBadFile) QVERIFY(err.contains(QStringLiteral("broken.mp4")));
  // entryList does not descend, so the clip from "sub" must land directly in the output folder as
  // well.
  QCOMPARE(QDir(output).entryList({"*.mp4"}, QDir::Files).size(), 5);
}

QTEST_MAIN(TestCliParallel)
#include "test_cli_parallel.moc"
