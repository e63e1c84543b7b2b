// vconv-cli, run as a program: the catalog listing, command-line errors,
// refused values, real conversions checked with ffprobe and by pixels, and
// Ctrl-C in the middle of a conversion; hostile inputs, a full disk, stop
// signals and long names.
#include "FFBudget.h"
#include "SmallDisk.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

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
    QTest::newRow("trim start overflows") << QStringList{"-p", "cli-mp4", "--trim", "99999999999999999999,1", f} << "--trim";
    QTest::newRow("trim hours overflow") << QStringList{"-p", "cli-mp4", "--trim", "99999999999999999999:00:00,1", f}
                                         << "--trim";
    QTest::newRow("trim length too large") << QStringList{"-p", "cli-mp4", "--trim", "0,9999999999999", f} << "at most";
    QTest::newRow("jobs overflow") << QStringList{"-p", "cli-mp4", "--jobs", "99999999999", f} << "--jobs";
    QTest::newRow("font size overflows")
        << QStringList{"-p", "cli-mp4", "--watermark", "a,1,1", "--font", "Sans,99999999999", f} << "--font";
    QTest::newRow("unknown profile") << QStringList{"-p", "nope", f} << "no profile \"nope\"";
    QTest::newRow("ambiguous name") << QStringList{"-p", "MP4", f} << "cli-mp4, cli-mp4-small";
    // An empty text (an unset variable in a script) never means "here" or "all".
    QTest::newRow("empty path") << QStringList{"-p", "cli-mp4", ""} << "empty path";
    QTest::newRow("blank path beside a file") << QStringList{"-p", "cli-mp4", f, "  "} << "empty path \"  \"";
    QTest::newRow("empty profile") << QStringList{"-p", "", f} << "-p wants a profile";
    QTest::newRow("empty profile to list") << QStringList{"--list", "-p", ""} << "-p wants a profile";
    QTest::newRow("empty app folder") << QStringList{"--app-folder", "", "-p", "cli-mp4", f} << "--app-folder wants";
  }
  void refusesABadCommandLine() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString out = NewTempDir();
    // Rows that name their own installation folder take no other.
    const QStringList base = args.contains("--app-folder") ? QStringList{"-o", out} : Base(out);
    const TRun r = RunCli(base + args);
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
    QTest::newRow("ext with a path") << QStringList{"--ext", "../x"} << "mp4, mkv";
    QTest::newRow("zoom") << QStringList{"--zoom", "fit"}
                          << QString::fromUtf8("全屏拉伸 (stretch), 保持比例(加黑边) (letterbox), 保持比例(裁剪) (crop)");
  }
  void refusesAValueNotOffered() {
    QFETCH(QStringList, args);
    QFETCH(QString, offered);
    const TRun r = RunCli(Base(NewTempDir()) + QStringList{"-p", "cli-mp4"} + args + QStringList{Fixture("video.mp4")});
    QCOMPARE(r.Exit, 2);
    QVERIFY2(r.Err.contains("offers: " + offered), qPrintable(r.Err));
    QVERIFY2(r.Err.contains("\"" + args.last() + "\""), qPrintable(r.Err));   // the user's own text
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
    QVERIFY(QFile::copy(Fixture("notmedia.txt"), in + "/build.o"));   // no media extension of the list
    // Named like media but not regular files: skipped, never opened.
    QVERIFY(::mkfifo(QFile::encodeName(in + "/pipe.mp4").constData(), 0600) == 0);
    QVERIFY(QFile::link("/dev/zero", in + "/sub/zero.avi"));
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

  // A folder of many files converts with few file handles: only the files
  // that may run, and a few ahead, are held open.
  void convertsABigFolderWithFewFileHandles_data() {
    QTest::addColumn<int>("handles");
    const int cores = QThread::idealThreadCount();
    QTest::newRow("five per core") << 5 * cores + 24;   // per running file: input, output, two threads
    // Fewer than the cores would take: the admission counts the handles.
    QTest::newRow("64") << 64;
  }
  void convertsABigFolderWithFewFileHandles() {
    QFETCH(int, handles);
    const int files = handles + 20;
    const QString in = NewTempDir(), out = NewTempDir();
    for (int i = 0; i < files; ++i) QVERIFY(QFile::copy(Fixture("audio.mp3"), in + QString("/a%1.mp3").arg(i, 3, 10, QChar('0'))));
    QProcess p;
    p.start("bash", {"-c", QString("ulimit -n %1 && exec \"$0\" \"$@\"").arg(handles), Program(), "--app-folder", FApp,
                     "-o", out, "-p", "cli-mp3", in});
    QVERIFY(p.waitForFinished(300000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(err.right(2000)));
    QCOMPARE(OutputFiles(out).size(), files);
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

  // A 16:9 clip letterboxed into 4:3: black bars above and below, the
  // picture's own top band just inside them.
  void zoomsByDisplayText() {
    const QString out = NewTempDir();
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--size", "320x240", "--zoom",
                                                  QString::fromUtf8("保持比例(加黑边)"), Fixture("bands169.mp4")});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const QImage frame = GrabFrame(files[0], 1.0);
    QCOMPARE(frame.size(), QSize(320, 240));
    QVERIFY(Brightness(frame, 160, 10) < 30);
    QVERIFY(Brightness(frame, 160, 230) < 30);
    const QRgb band = frame.pixel(160, 38);
    QVERIFY2(qRed(band) > 200 && qGreen(band) < 60, qPrintable(QString::number(band, 16)));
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

  // Files that fail before they start, alone or all together: the program
  // ends at once with 1, names each file and leaves nothing behind.
  void endsWhenEveryFileFails_data() {
    QTest::addColumn<QStringList>("names");   // fixtures, or made here: "empty", "random"
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("zero bytes") << QStringList{"empty.mp4"} << QStringList{};
    QTest::newRow("random bytes") << QStringList{"random.mp4"} << QStringList{};
    QTest::newRow("truncated before its index") << QStringList{"truncated.mp4"} << QStringList{};
    QTest::newRow("not media") << QStringList{"notmedia.txt"} << QStringList{};
    QTest::newRow("missing") << QStringList{"missing.mp4"} << QStringList{};
    QTest::newRow("trim beyond the end") << QStringList{"video.mp4"} << QStringList{"--trim", "60,1"};
    QTest::newRow("all of them") << QStringList{"empty.mp4", "random.mp4", "truncated.mp4", "notmedia.txt", "missing.mp4"}
                                 << QStringList{};
    // Not regular files: refused by name, never opened (a FIFO would block).
    QTest::newRow("FIFO") << QStringList{"fifo.mp4"} << QStringList{};
    QTest::newRow("link to /dev/zero") << QStringList{"zero.mp4"} << QStringList{};
    QTest::newRow("device node") << QStringList{"/dev/null"} << QStringList{};
    QTest::newRow("FIFO among failing files") << QStringList{"fifo.mp4", "random.mp4", "zero.mp4"} << QStringList{};
  }
  void endsWhenEveryFileFails() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, extra);
    const QString in = NewTempDir(), out = NewTempDir();
    QStringList inputs;
    for (const QString &name : names) {
      const QString path = name.startsWith('/') ? name : in + "/" + name;
      if (name.startsWith('/')) {
      } else if (name == "fifo.mp4") {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
      } else if (name == "zero.mp4") {
        QVERIFY(QFile::link("/dev/zero", path));
      } else if (name == "empty.mp4") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
      } else if (name == "random.mp4") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i) f.putChar(char(QRandomGenerator::global()->generate()));
      } else if (name != "missing.mp4") {
        QVERIFY(QFile::copy(Fixture(name), path));
      }
      inputs << path;
    }
    QElapsedTimer clock;
    clock.start();
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4"} + extra + inputs, 60000);
    QCOMPARE(r.Exit, 1);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    for (const QString &path : inputs) QVERIFY2(r.Err.contains("failed: " + path), qPrintable(r.Err));
    for (const QString &path : inputs)
      if (path.contains("fifo") || path.contains("zero") || path.startsWith("/dev/"))
        QVERIFY2(r.Err.contains(path + QString::fromUtf8(": 不是普通文件")), qPrintable(r.Err));
    QCOMPARE(OutputFiles(out), QStringList());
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
    QTest::newRow("SIGTERM after 300 ms") << int(SIGTERM) << 300;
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

  // A write that fails (the disk is full) fails that file, explained, and leaves nothing.
  void failedWriteIsExplained_data() {
    QTest::addColumn<QString>("ext");
    QTest::newRow("mp4") << "mp4";
    QTest::newRow("mkv") << "mkv";
  }
  void failedWriteIsExplained() {
    QFETCH(QString, ext);
    TSmallDisk disk(64);
    if (!disk.Available()) QSKIP(qPrintable(disk.SkipReason()));
    const TRun r = RunCli({"--app-folder", FApp, "-o", disk.Folder(), "-p", "cli-mp4", "--vbitrate", "high", "--ext", ext,
                           Fixture("long.mp4")});
    QCOMPARE(r.Exit, 1);
    QVERIFY2(r.Err.contains("failed: ") && r.Err.contains("No space left on device"), qPrintable(r.Err));
    QCOMPARE(QDir(disk.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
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

  // A long source name: the output name is shortened to fit the file system, keeping its end.
  void shortensALongOutputName() {
    const QString in = NewTempDir(), out = NewTempDir();
    const QString name = QString(80, QChar(0x89C6)) + ".mp4";   // 244 bytes
    QVERIFY(QFile::copy(Fixture("video.mp4"), in + "/" + name));
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", in + "/" + name});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const QString output = QFileInfo(files[0]).fileName();
    QVERIFY2(QRegularExpression("^\\x{89C6}+_\\(new\\)_[A-Za-z]{4}\\.mp4$").match(output).hasMatch(), qPrintable(output));
    QVERIFY(output.toUtf8().size() <= 250);
    QVERIFY(DecodesToTheEnd(files[0]));
  }

  void warnsOfAnUnknownFont() {
    const QString out = NewTempDir();
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--watermark", "hi,10,10", "--font",
                                                  "NoSuchFace Xq,20,bold", Fixture("video.mp4")});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QRegularExpression warning("warning: --font: there is no font \"NoSuchFace Xq\" on this system; "
                                     "the watermark is drawn in \"[^\"]+\"");
    QVERIFY2(warning.match(r.Err).hasMatch(), qPrintable(r.Err));
    QCOMPARE(OutputFiles(out).size(), 1);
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
  static bool DecodesToTheEnd(const QString &file) {
    return Ffmpeg({"-v", "error", "-xerror", "-i", file, "-f", "null", "-"});
  }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
