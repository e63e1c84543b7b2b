// Where a task's output goes: under "<name>.part" while it is written, under
// its final name once complete (never replacing a file), removed when the
// task fails, also when the disk fills at the very end of the file.
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FFOutputFile.h"
#include "SmallDisk.h"
#include "TestEnv.h"

#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <functional>

using namespace TestEnv;

namespace {

struct TRun {
  TFFEncoder Encoder;
  TFFLogger Logger;
  QList<TTerminateInfo> Ends;
  QStringList Log;
  bool AllDone = false;
  // Called for each output picture, on the worker thread, while the file is being written.
  std::function<void()> OnPicture;

  TRun() {
    Encoder.LoadLibraries(AppDir() + "/LibAV");
    Encoder.SetProgressInterval(100);
    Encoder.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &info) {
      if (info.TaskIndex < 0) AllDone = true;
      else Ends << info;
    };
    Encoder.OnVideoOutputHook = [this](TFFEncoder *, PHookInfo) {
      if (OnPicture) OnPicture();
    };
    Logger.OnLog = [this](TFFLogger *, qint64, int, const QString &m) { Log << m; };
  }
  void Add(const QString &input, const QString &out, TOutputOptions o = TOutputOptions()) {
    o.VideoOutputHook = true;
    const int t = Encoder.AddTask(input, TInputOptions());
    QVERIFY2(t >= 0, qPrintable(Encoder.LastErrorText()));
    QVERIFY2(Encoder.SetOutputFile(t, out, o), qPrintable(Encoder.LastErrorText()));
  }
  bool RunAll(int ms = 180000) {
    Encoder.StartTask(Encoder.TaskCount());
    QElapsedTimer t;
    t.start();
    while (!AllDone && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return AllDone;
  }
};

bool DecodesToTheEnd(const QString &file) {
  return Ffmpeg({"-v", "error", "-xerror", "-i", file, "-f", "null", "-"});
}

// A clip whose output (about 1.5 MB) fills a small disk while it is written.
QString BigClip() {
  static QString clip;
  if (clip.isEmpty()) {
    const QString path = NewTempDir() + "/big.mp4";
    // Noise keeps the encoder from squeezing it: the output is several of the muxer's 256 KB buffers.
    if (Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25,noise=alls=20:allf=t", "-t", "6", "-c:v", "libx264",
                "-preset", "ultrafast", "-pix_fmt", "yuv420p", path}))
      clip = path;
  }
  return clip;
}

TOutputOptions Plain() {
  TOutputOptions o;
  o.VideoCodec = "libx264";
  o.VideoBitrate = 2000000;
  return o;
}

}  // namespace

class TestOutputFile : public QObject {
  Q_OBJECT
 private slots:
  void names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("temporary");
    QTest::addColumn<QString>("another");   // as a pattern
    QTest::newRow("rule's name") << "/o/clip.avi_(new)_QxTb.mp4" << "/o/clip.avi_(new)_QxTb.mp4.part"
                                 << "^/o/clip\\.avi_\\(new\\)_[A-Za-z]{4}\\.mp4$";
    QTest::newRow("other name") << "/o/movie.mkv" << "/o/movie.mkv.part" << "^/o/movie_\\(new\\)_[A-Za-z]{4}\\.mkv$";
    QTest::newRow("no extension") << "/o/movie" << "/o/movie.part" << "^/o/movie_\\(new\\)_[A-Za-z]{4}$";
    const QString long250 = QString(235, 'a') + "_(new)_QxTb.mp4";
    QTest::newRow("longest name") << "/o/" + long250 << "/o/" + long250 + ".part"
                                  << "^/o/a{235}_\\(new\\)_[A-Za-z]{4}\\.mp4$";
    // A name of the full 255 bytes given by a caller: the temporary one is cut to fit.
    const QString full = QString(251, 'b') + ".mp4";
    QTest::newRow("name at the limit") << "/o/" + full << "/o/" + QString(250, 'b') + ".part"
                                       << "^/o/b{251}_\\(new\\)_[A-Za-z]{4}\\.mp4$";
  }
  void names() {
    QFETCH(QString, name);
    QFETCH(QString, temporary);
    QFETCH(QString, another);
    QCOMPARE(ff::TemporaryNameOf(name), temporary);
    QVERIFY(QFileInfo(ff::TemporaryNameOf(name)).fileName().toUtf8().size() <= 255);
    const QString other = ff::AnotherOutputName(name);
    QVERIFY2(QRegularExpression(another).match(other).hasMatch(), qPrintable(other));
    QVERIFY(other != name);
  }

  void renameNeverReplaces() {
    const QString dir = NewTempDir();
    auto write = [](const QString &path, const QByteArray &bytes) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    write(dir + "/a.part", "new");
    write(dir + "/a", "theirs");
    int code = 0;
    QVERIFY(!ff::RenameWithoutReplacing(dir + "/a.part", dir + "/a", code));
    QCOMPARE(code, EEXIST);
    QFile theirs(dir + "/a");
    QVERIFY(theirs.open(QIODevice::ReadOnly));
    QCOMPARE(theirs.readAll(), QByteArray("theirs"));
    QVERIFY(ff::RenameWithoutReplacing(dir + "/a.part", dir + "/b", code));
    QVERIFY(!QFileInfo::exists(dir + "/a.part"));
    QVERIFY(QFileInfo::exists(dir + "/b"));
  }

  // While written the final name does not exist; at the end only it does.
  void partWhileWrittenThenFinalName_data() {
    QTest::addColumn<QString>("ext");
    QTest::newRow("mp4") << "mp4";
    QTest::newRow("mkv") << "mkv";
    QTest::newRow("single picture") << "jpg";
  }
  void partWhileWrittenThenFinalName() {
    QFETCH(QString, ext);
    TRun r;
    const QString out = NewTempDir() + "/clip_(new)_AbCd." + ext;
    r.Add(Fixture("long.mp4"), out);
    std::atomic<bool> onlyPart{true};
    std::atomic<int> seen{0};
    r.OnPicture = [&] {
      ++seen;
      if (QFileInfo::exists(out)) onlyPart = false;
    };
    QVERIFY(r.RunAll());
    QCOMPARE(r.Ends.size(), 1);
    QVERIFY2(r.Ends[0].Completed, qPrintable(r.Ends[0].ErrorText));
    QVERIFY(seen > 0);
    QVERIFY(onlyPart);
    QCOMPARE(r.Ends[0].OutputFile, out);
    QCOMPARE(QDir(QFileInfo(out).path()).entryList(QDir::Files), QStringList{QFileInfo(out).fileName()});
    QVERIFY(DecodesToTheEnd(out));
  }

  // A file that takes the name while the task runs is kept; the output gets another name by the rule.
  void nameTakenAtRenameTime() {
    TRun r;
    const QString dir = NewTempDir();
    const QString out = dir + "/clip.mp4_(new)_AbCd.mp4";
    r.Add(Fixture("video.mp4"), out);
    r.OnPicture = [&] {
      QFile f(out);
      if (!f.exists() && f.open(QIODevice::WriteOnly)) f.write("someone else's");
    };
    QVERIFY(r.RunAll());
    QCOMPARE(r.Ends.size(), 1);
    const TTerminateInfo &end = r.Ends[0];
    QVERIFY2(end.Completed, qPrintable(end.ErrorText));
    QFile theirs(out);
    QVERIFY(theirs.open(QIODevice::ReadOnly));
    QCOMPARE(theirs.readAll(), QByteArray("someone else's"));
    QVERIFY2(QRegularExpression("/clip\\.mp4_\\(new\\)_[A-Za-z]{4}\\.mp4$").match(end.OutputFile).hasMatch(),
             qPrintable(end.OutputFile));
    QVERIFY(end.OutputFile != out);
    QVERIFY(DecodesToTheEnd(end.OutputFile));
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 2);
  }

  // The disk fills early, or while the file is finished (its index, its
  // cues): the task fails with the system's text, the others go on, and
  // nothing is left on the small disk.
  void fullDisk_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("shortBy");   // kilobytes fewer than the complete file needs; 0: a quarter of it
    QTest::addColumn<QString>("failedAt");
    QTest::newRow("mp4 early") << "mp4" << 0 << "Writing ";
    QTest::newRow("mp4 at its index") << "mp4" << 8 << "Could not finish the output file";
    QTest::newRow("mkv early") << "mkv" << 0 << "Writing ";
    QTest::newRow("mkv at its end") << "mkv" << 4 << "Could not finish the output file";
  }
  void fullDisk() {
    QFETCH(QString, ext);
    QFETCH(int, shortBy);
    QFETCH(QString, failedAt);
    const QString clip = BigClip();
    QVERIFY(!clip.isEmpty());
    // The size of the complete file, learnt from a run on a roomy disk.
    TRun probe;
    const QString roomy = NewTempDir() + "/whole." + ext;
    probe.Add(clip, roomy, Plain());
    QVERIFY(probe.RunAll());
    QVERIFY(probe.Ends.value(0).Completed);
    const int whole = int(QFileInfo(roomy).size() / 1024);
    QVERIFY2(whole > 1024, qPrintable(QString::number(whole)));
    const int kilobytes = shortBy > 0 ? whole - shortBy : whole / 4;
    TSmallDisk disk(kilobytes);
    if (!disk.Available()) QSKIP(qPrintable(disk.SkipReason()));
    TRun r;
    const QString out = disk.Folder() + "/clip_(new)_AbCd." + ext;
    const QString elsewhere = NewTempDir() + "/other." + ext;
    r.Add(clip, out, Plain());
    r.Add(Fixture("video.mp4"), elsewhere);
    QVERIFY(r.RunAll());
    QCOMPARE(r.Ends.size(), 2);
    const TTerminateInfo &failed = r.Ends[0].TaskIndex == 0 ? r.Ends[0] : r.Ends[1];
    const TTerminateInfo &other = r.Ends[0].TaskIndex == 0 ? r.Ends[1] : r.Ends[0];
    QVERIFY(failed.HadError && !failed.Completed);
    QVERIFY2(failed.ErrorText.contains("No space left on device") && failed.ErrorText.startsWith(failedAt),
             qPrintable(failed.ErrorText));
    QVERIFY(failed.OutputFile.isEmpty());
    QVERIFY2(other.Completed, qPrintable(other.ErrorText));
    QVERIFY(DecodesToTheEnd(elsewhere));
    QCOMPARE(QDir(disk.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QTRY_VERIFY(r.Log.filter("the unfinished output " + out + ".part was removed").size() == 1);
  }
};

QTEST_MAIN(TestOutputFile)
#include "test_output_file.moc"
