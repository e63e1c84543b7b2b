// vconv-cli, run as a program: the catalog listing, command-line errors,
// refused values, real conversions checked with ffprobe and by pixels, and
// Ctrl-C in the middle of a conversion.
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <csignal>

using namespace TestEnv;

namespace {

struct TRun {
  int Exit = -1;
  QString Out, Err;
};

QString Program() { return AppDir() + "/vconv-cli"; }

TRun RunCli(const QStringList &args, int timeoutMs = 300000) {
  QProcess p;
  p.start(Program(), args);
  TRun r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
  }
  r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = QString::fromUtf8(p.readAllStandardOutput());
  r.Err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QList<QJsonObject> JsonLines(const QString &out) {
  QList<QJsonObject> objects;
  for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
    if (doc.isObject()) objects << doc.object();
  }
  return objects;
}

QStringList OutputFiles(const QString &folder) {
  QStringList files;
  for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) files << folder + "/" + name;
  return files;
}

int Brightness(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)); }

int BrightPixels(const QImage &image, const QRect &area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Brightness(image, x, y) > 200) ++count;
  return count;
}

// From the plain progress lines ("name: 40%  ETA ..." while a file runs,
// "finished: path -> output" when it ends): how many files ran at once.
int MostAtOnce(const QString &out) {
  static const QRegularExpression progress("^(.*): \\d+%  ETA ");
  QSet<QString> running;
  int most = 0;
  for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
    if (line.startsWith("finished: ")) {
      running.remove(QFileInfo(line.mid(10).section(" -> ", 0, 0)).fileName());
    } else if (const auto m = progress.match(line); m.hasMatch()) {
      running.insert(m.captured(1));
      most = qMax(most, int(running.size()));
    }
  }
  return most;
}

}  // namespace

class TestCli : public QObject {
  Q_OBJECT
  QString FApp;   // an installation folder with the test catalog

  QStringList Base(const QString &out) { return {"--app-folder", FApp, "-o", out}; }

 private slots:
  void initTestCase() {
    QVERIFY2(QFile::exists(Program()), qPrintable(Program()));
    FApp = NewTempDir();
    QVERIFY(QDir(FApp).mkpath("Profile"));
    QVERIFY(QDir(FApp).mkpath("LibAV"));
    const QString catalog = SourceDir() + "/tests/cli/catalog";
    for (const QString &name : QDir(catalog).entryList({"*.xml"}, QDir::Files))
      QVERIFY(QFile::copy(catalog + "/" + name, FApp + "/Profile/" + name));
  }

  void listsTheCatalog() {
    const TRun r = RunCli({"--list", "--app-folder", FApp});
    QCOMPARE(r.Exit, 0);
    for (const char *text : {"常用视频", "再次", "cli-mp4", "测试 MP4 视频", ".mp4", "H264 (default), MPEG4",
                             "AAC (default)", "cli-mp3", "video: none", "audio: MP3 (default)", "cli-mp4-small"})
      QVERIFY2(r.Out.contains(QString::fromUtf8(text)), text);
  }

  void listsWhatAProfileOffers() {
    const TRun r = RunCli({"--list", "-p", "cli-mp4", "--app-folder", FApp});
    QCOMPARE(r.Exit, 0);
    QVERIFY(r.Out.contains(QString::fromUtf8("--size [320x240]: 320x240, 160x120, 原始大小 (ignore_me)")));
    QVERIFY(r.Out.contains(QString::fromUtf8("--channels [2]: 单声道 (1), 立体声 (2)")));
    QVERIFY(r.Out.contains("--ext [mp4]: mp4, mkv"));
  }

  void listsTheShippedCatalog() {
    const TRun r = RunCli({"--list"});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
  }

  void refusesABadCommandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString f = Fixture("video.mp4");
    QTest::newRow("nothing") << QStringList{} << "no profile";
    QTest::newRow("unknown option") << QStringList{"--bogus", f} << "bogus";
    QTest::newRow("no files") << QStringList{"-p", "cli-mp4"} << "no input";
    QTest::newRow("jobs 0") << QStringList{"-p", "cli-mp4", "--jobs", "0", f} << "--jobs";
    QTest::newRow("trim form") << QStringList{"-p", "cli-mp4", "--trim", "soon", f} << "--trim";
    QTest::newRow("trim length 0") << QStringList{"-p", "cli-mp4", "--trim", "1,0", f} << "length";
    QTest::newRow("crop all") << QStringList{"-p", "cli-mp4", "--crop", "60,40,0,0", f} << "nothing of the picture";
    QTest::newRow("watermark form") << QStringList{"-p", "cli-mp4", "--watermark", "hello", f} << "--watermark";
    QTest::newRow("font alone") << QStringList{"-p", "cli-mp4", "--font", "Sans,12", f} << "--font";
    QTest::newRow("twice") << QStringList{"-p", "cli-mp4", "--size", "160x120", "--size", "320x240", f} << "more than once";
    QTest::newRow("unknown profile") << QStringList{"-p", "nope", f} << "no profile \"nope\"";
    QTest::newRow("ambiguous name") << QStringList{"-p", "MP4", f} << "cli-mp4, cli-mp4-small";
  }
  void refusesABadCommandLine() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString out = NewTempDir();
    const TRun r = RunCli(Base(out) + args);
    QCOMPARE(r.Exit, 2);
    QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
    QVERIFY(OutputFiles(out).isEmpty());
  }

  // A value the lists do not offer is refused with what they do offer.
  void refusesAValueNotOffered_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("offered");
    QTest::newRow("size") << QStringList{"--size", "999x999"} << QString::fromUtf8("320x240, 160x120, 原始大小 (ignore_me)");
    QTest::newRow("vcodec") << QStringList{"--vcodec", "VP9"} << "H264, MPEG4";
    QTest::newRow("size of other entry") << QStringList{"--vcodec", "mpeg4", "--size", "160x120"}
                                          << QString::fromUtf8("320x240, 176x144, 原始大小 (ignore_me)");
    QTest::newRow("vbitrate") << QStringList{"--vbitrate", "750K"} << "200K, 500K, 1000K";
    QTest::newRow("framerate") << QStringList{"--framerate", "50"} << "25, 30";
    QTest::newRow("abitrate") << QStringList{"--abitrate", "96K"} << "64K, 128K";
    QTest::newRow("channels") << QStringList{"--channels", "6"} << QString::fromUtf8("单声道 (1), 立体声 (2)");
    QTest::newRow("volume") << QStringList{"--volume", "75"} << "0%, 20%, 50%, 100%, 150%, 200%, 300%";
    QTest::newRow("ext") << QStringList{"--ext", "avi"} << "mp4, mkv";
  }
  void refusesAValueNotOffered() {
    QFETCH(QStringList, args);
    QFETCH(QString, offered);
    const TRun r = RunCli(Base(NewTempDir()) + QStringList{"-p", "cli-mp4"} + args + QStringList{Fixture("video.mp4")});
    QCOMPARE(r.Exit, 2);
    QVERIFY2(r.Err.contains("offers: " + offered), qPrintable(r.Err));
  }

  void convertsTwoFilesWithJson() {
    const QString out = NewTempDir();
    const QStringList inputs{Fixture("video.mp4"), Fixture("video.avi")};
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--size", "160x120", "--channels", QString::fromUtf8("单声道"),
                                                  "--samplerate", "22050", "--abitrate", "low", "--json"} + inputs);
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QList<QJsonObject> lines = JsonLines(r.Out);
    QCOMPARE(lines.size(), 2);
    QStringList seen;
    for (const QJsonObject &o : lines) {
      QCOMPARE(o["status"].toString(), QString("finished"));
      QCOMPARE(o["profile"].toString(), QString("cli-mp4"));
      QCOMPARE(o["error"].toString(), QString());
      QVERIFY(o["seconds"].toDouble() > 0);
      const QString input = o["input"].toString(), output = o["output"].toString();
      seen << input;
      QVERIFY2(QFileInfo(output).fileName().startsWith(QFileInfo(input).fileName() + "_(new)_"), qPrintable(output));
      QVERIFY(output.endsWith(".mp4"));
      QCOMPARE(QFileInfo(output).absolutePath(), QFileInfo(out).absoluteFilePath());
      const QJsonObject probe = Probe(output);
      const QJsonObject v = ProbeStream(probe, "video"), a = ProbeStream(probe, "audio");
      QCOMPARE(v["codec_name"].toString(), QString("h264"));
      QCOMPARE(v["width"].toInt(), 160);
      QCOMPARE(v["height"].toInt(), 120);
      QCOMPARE(a["codec_name"].toString(), QString("aac"));
      QCOMPARE(a["channels"].toInt(), 1);
      QCOMPARE(a["sample_rate"].toString(), QString("22050"));
    }
    seen.sort();
    QStringList expected = inputs;
    expected.sort();
    QCOMPARE(seen, expected);
    QCOMPARE(OutputFiles(out).size(), 2);
  }

  // A folder is searched with the open dialog's filter; --jobs 1 converts one
  // file after the other; a second run never overwrites the first's outputs.
  void convertsAFolderOneAtATime() {
    const QString in = NewTempDir(), out = NewTempDir();
    QVERIFY(QDir(in).mkpath("sub"));
    QVERIFY(QFile::copy(Fixture(QString::fromUtf8("中文 视频.mp4")), in + QString::fromUtf8("/sub/中文 视频.mp4")));
    QVERIFY(QFile::copy(Fixture("audio.mp3"), in + "/audio.mp3"));
    QVERIFY(QFile::copy(Fixture("notmedia.txt"), in + "/notmedia.txt"));
    const QStringList args = Base(out) + QStringList{"-p", "cli-mp4", "--vcodec", "MPEG4", "--jobs", "1", in};
    TRun r = RunCli(args);
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    QCOMPARE(r.Out.count("finished: "), 2);
    QCOMPARE(MostAtOnce(r.Out), 1);
    r = RunCli(args);
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 4);
    const QJsonObject v = ProbeStream(Probe(files.filter(QString::fromUtf8("中文")).value(0)), "video");
    QCOMPARE(v["codec_name"].toString(), QString("mpeg4"));
    QCOMPARE(v["width"].toInt(), 320);   // the entry keeps the source's size
  }

  // Files are probed ahead on worker threads while others convert; --jobs
  // still bounds how many convert at once, and a file that cannot be opened
  // in the middle does not hold up the ones after it.
  void convertsManyFilesAFewAtATime() {
    const QString out = NewTempDir();
    const QStringList inputs{Fixture("video.mp4"), Fixture("notmedia.mp4"), Fixture("video.avi"), Fixture("video.flv"),
                             Fixture("truncated.mp4"), Fixture("video.mpg"), Fixture("audio.wav")};
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--size", "160x120", "--jobs", "2"} + inputs);
    QCOMPARE(r.Exit, 1);
    QCOMPARE(r.Out.count("finished: "), 5);
    QVERIFY2(r.Err.contains("notmedia.mp4") && r.Err.contains("truncated.mp4"), qPrintable(r.Err));
    QVERIFY(MostAtOnce(r.Out) <= 2);
    QCOMPARE(OutputFiles(out).size(), 5);
    for (const QString &file : OutputFiles(out)) QVERIFY2(!Probe(file).isEmpty(), qPrintable(file));
  }

  void reportsAFailingInput() {
    const QString out = NewTempDir();
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--json", Fixture("notmedia.mp4"), Fixture("video.mp4"),
                                                  Fixture("missing.mp4")});
    QCOMPARE(r.Exit, 1);
    QVERIFY2(r.Err.contains("notmedia.mp4"), qPrintable(r.Err));
    QVERIFY2(r.Err.contains("missing.mp4"), qPrintable(r.Err));
    QMap<QString, QJsonObject> byName;
    for (const QJsonObject &o : JsonLines(r.Out)) byName[QFileInfo(o["input"].toString()).fileName()] = o;
    QCOMPARE(byName.size(), 3);
    QCOMPARE(byName["notmedia.mp4"]["status"].toString(), QString("failed"));
    QVERIFY(!byName["notmedia.mp4"]["error"].toString().isEmpty());
    QCOMPARE(byName["missing.mp4"]["status"].toString(), QString("failed"));
    QCOMPARE(byName["video.mp4"]["status"].toString(), QString("finished"));
    QCOMPARE(OutputFiles(out).size(), 1);
  }

  // Without -o the outputs go where the window program puts them.
  void defaultsToTheWindowProgramsOutputFolder() {
    const QString home = NewTempDir();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.remove("XDG_DOCUMENTS_DIR");
    p.setProcessEnvironment(env);
    p.start(Program(), {"--app-folder", FApp, "-p", "cli-mp3", Fixture("audio.wav")});
    QVERIFY(p.waitForFinished(300000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QStringList files = OutputFiles(home + "/Documents/Video Converter");
    QCOMPARE(files.size(), 1);
    QVERIFY(files[0].endsWith(".mp3"));
    QCOMPARE(ProbeStream(Probe(files[0]), "audio")["codec_name"].toString(), QString("mp3"));
  }

  void trims() {
    const QString out = NewTempDir();
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--trim", "2,00:00:03", Fixture("long.mp4")});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const double length = ProbeDuration(Probe(files[0]));
    QVERIFY2(length > 2.5 && length < 3.6, qPrintable(QString::number(length)));
  }

  // Cutting the white top half away leaves black where it was.
  void crops() {
    const QString out = NewTempDir();
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--size", QString::fromUtf8("原始大小"), "--crop", "50,0,0,0",
                                                  Fixture("halfwhite.mp4")});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const QImage source = GrabFrame(Fixture("halfwhite.mp4"), 1.0), frame = GrabFrame(files[0], 1.0);
    QVERIFY(!frame.isNull());
    QVERIFY(Brightness(source, frame.width() / 2, 20) > 200);
    QVERIFY2(Brightness(frame, frame.width() / 2, 20) < 60, qPrintable(QString::number(Brightness(frame, frame.width() / 2, 20))));
  }

  void drawsTheWatermark_data() {
    QTest::addColumn<QStringList>("font");
    QTest::newRow("default font") << QStringList{};
    QTest::newRow("chosen font") << QStringList{"--font", "WenQuanYi Micro Hei,28,#ffffff,bold"};
  }
  void drawsTheWatermark() {
    QFETCH(QStringList, font);
    const QString out = NewTempDir();
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--size", QString::fromUtf8("原始大小"),
                                                  "--watermark", "WM,Text,10,60"} + font + QStringList{Fixture("halfwhite.mp4")});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const QImage source = GrabFrame(Fixture("halfwhite.mp4"), 1.0), frame = GrabFrame(files[0], 1.0);
    QVERIFY(!frame.isNull());
    // The text starts at 10 % of 320 and 60 % of 240: (32, 144), on the black half.
    const QRect area(32, 144, 120, 40), before(0, 144, 30, 40);
    QCOMPARE(BrightPixels(source, area), 0);
    QVERIFY2(BrightPixels(frame, area) > 30, qPrintable(QString::number(BrightPixels(frame, area))));
    QCOMPARE(BrightPixels(frame, before), 0);
  }

  // Ctrl-C stops the conversion; the output is closed properly and plays.
  void stopsCleanlyOnInterrupt() {
    const QString out = NewTempDir();
    QProcess p;
    p.start(Program(), Base(out) + QStringList{"-p", "cli-mp4", "--vbitrate", "high", Fixture("long.mp4")});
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
    QVERIFY2(length > 0 && length < 10, qPrintable(QString::number(length)));
    QVERIFY(Ffmpeg({"-v", "error", "-xerror", "-i", files[0], "-f", "null", "-"}));
  }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
