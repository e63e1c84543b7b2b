// vconv-cli, run as a program: the catalog listing, command-line errors,
// refused values, real conversions checked with ffprobe and by pixels;
// hostile inputs, a full disk and long names. Signals: test_cli_signals.
#include "CliRun.h"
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

// qGray weighs red, green and blue into one value from 0 (black) to 255 (white). The point must
// lie inside the image, since pixel() gives no usable colour for one outside it.
int Brightness(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)); }

// Counts the pixels brighter than 200. QRect's bottom() and right() are the last row and column
// inside the area, hence the <= in both loops: QRect(32, 144, 120, 40) covers x 32 to 151 and y
// 144 to 183, 4800 pixels.
int BrightPixels(const QImage &image, const QRect &area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Brightness(image, x, y) > 200) ++count;
  return count;
}

}  // namespace

// Every test starts the real program in a process of its own and judges it from outside: by exit
// code, by text on its two outputs and by the files it leaves. The codes expected are 0 when all
// went well, 1 when a file failed and 2 when the command line was refused. FApp is set once,
// before the first test, and shared by the later ones. A slot ending in _data supplies the rows
// for the slot of the same name; Qt Test calls it after initTestCase, so rows may already use
// FApp.
class TestCli : public QObject {
  Q_OBJECT
  QString FApp;   // an installation folder with the test catalog

  // Stands in front of a test's own arguments. It names the test catalog, so results don't depend
  // on the shipped one, and an output folder that the test can inspect afterwards.
  QStringList Base(const QString &out) { return {"--app-folder", FApp, "-o", out}; }

 private slots:
  // When a check fails here Qt Test runs none of the tests, so a missing program or catalog shows
  // up as one failure instead of dozens.
  void initTestCase() {
    QVERIFY2(QFile::exists(Program()), qPrintable(Program()));
    FApp = MakeCliApp();
    QVERIFY(!FApp.isEmpty());
  }

  void listsTheCatalog() {
    const TRun r = RunCli({"--list", "--app-folder", FApp});
    QCOMPARE(r.Exit, 0);
    // One text from each kind of thing listed: group titles, a profile's id, name and extension,
    // its codecs with the default marked, and a profile without video. The loop keeps them as
    // const char * because the same pointer serves as the failure message.
    for (const char *text : {"常用视频", "再次", "cli-mp4", "测试 MP4 视频", ".mp4", "H264 (default), MPEG4",
                             "AAC (default)", "cli-mp3", "video: none", "audio: MP3 (default)", "cli-mp4-small"})
      QVERIFY2(r.Out.contains(QString::fromUtf8(text)), text);
  }

  void listsWhatAProfileOffers() {
    const TRun r = RunCli({"--list", "-p", "cli-mp4", "--app-folder", FApp});
    QCOMPARE(r.Exit, 0);
    // The form is option, default in square brackets, then the choices. A choice whose stored
    // value differs from its text shows that value in round brackets, as 单声道 does with 1.
    QVERIFY(r.Out.contains(QString::fromUtf8("--size [320x240]: 320x240, 160x120, 原始大小 (ignore_me)")));
    QVERIFY(r.Out.contains(QString::fromUtf8("--channels [2]: 单声道 (1), 立体声 (2)")));
    QVERIFY(r.Out.contains("--ext [mp4]: mp4, mkv"));
  }

  void listsTheShippedCatalog() {
    // Without --app-folder the program has to find its own catalog. Only the loading is checked,
    // as the contents may change; the language rows below look at some of its texts.
    const TRun r = RunCli({"--list"});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
  }

  void helpNamesTheLanguageOption() {
    const TRun r = RunCli({"--help"});
    QCOMPARE(r.Exit, 0);
    QVERIFY2(r.Out.contains("--lang en|zh"), qPrintable(r.Out));
  }

  // --lang, else the desktop's languages (Chinese unless they ask for
  // English); texts without English stay as the catalog writes them.
  void listsInItsLanguage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    // Rows that add this read the test catalog, those without it the shipped one. The test body
    // tells them apart by "--app-folder", so a row must not name that folder for any other reason.
    const QStringList test = {"--app-folder", FApp};
    // The two spaces between an id and its text belong to the match. "again  再次" is expected in
    // both languages, because the test catalog gives that title no English.
    const QStringList english = {"video  Common video", "again  再次", "cli-mp4  测试 MP4 视频  .mp4",
                                 "H264 (default), MPEG4"};
    const QStringList chinese = {"video  常用视频", "again  再次"};
    QTest::newRow("--lang en") << QStringList{"--lang", "en", "--list"} + test << QStringList{} << english
                               << QStringList{"常用视频"};
    // The option comes last here, and in its "=" form: the language has to be settled before
    // anything is listed, wherever the option stands.
    QTest::newRow("--lang en last") << QStringList{"--list"} + test + QStringList{"--lang=en"} << QStringList{}
                                    << english << QStringList{"常用视频"};
    QTest::newRow("--lang zh") << QStringList{"--lang", "zh", "--list"} + test << QStringList{} << chinese
                               << QStringList{"Common video"};
    QTest::newRow("English desktop") << QStringList{"--list"} + test << QStringList{"LANGUAGE=en_GB:en"} << english
                                     << QStringList{"常用视频"};
    // The option wins over what the desktop asks for. This row sets LANG, the one above LANGUAGE,
    // so both variables are seen to be read or overruled.
    QTest::newRow("English desktop, --lang zh") << QStringList{"--lang", "zh", "--list"} + test
                                                << QStringList{"LANG=en_US.UTF-8"} << chinese
                                                << QStringList{"Common video"};
    // Neither of the two languages is asked for, so the listing falls back to Chinese.
    QTest::newRow("German desktop") << QStringList{"--list"} + test << QStringList{"LANGUAGE=de_DE:de"} << chinese
                                    << QStringList{"Common video"};
    QTest::newRow("a profile's values in English")
        << QStringList{"--lang", "en", "--list", "-p", "cli-mp4"} + test << QStringList{}
        << QStringList{"--size [320x240]: 320x240, 160x120, 原始大小 (ignore_me)", "--channels [2]: Mono (1), Stereo (2)",
                       "--zoom [stretch]: Stretch to fill (stretch), Keep ratio (black bars) (letterbox)", "命令行测试用的 MP4"}
        << QStringList{"单声道", "全屏拉伸"};
    // Nothing is listed as absent because the test body searches the whole output of these rows
    // for Chinese characters.
    QTest::newRow("shipped catalog in English") << QStringList{"--lang", "en", "--list"} << QStringList{}
                                                << QStringList{"common  Common video", "audio  Audio"} << QStringList{};
    QTest::newRow("shipped lossless profile in English")
        << QStringList{"--lang", "en", "--list", "-p", "flac"} << QStringList{}
        << QStringList{"--samplerate [Original sample rate]: Original sample rate, 22050"} << QStringList{};
    QTest::newRow("shipped phone profile in English")
        << QStringList{"--lang", "en", "--list", "-p", "phone_qhd"} << QStringList{}
        << QStringList{"--size [960x540]: Original size (ignore_me), 640x360", "Original ratio (ignore_me)"}
        << QStringList{};
    QTest::newRow("shipped catalog in Chinese") << QStringList{"--lang", "zh", "--list"} << QStringList{}
                                                << QStringList{"common  常用视频"} << QStringList{"Common video"};
  }
  void listsInItsLanguage() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    // The time limit is RunCli's own default, written out only to reach the third parameter. The
    // row's variables are laid over the environment the test itself runs in.
    const TRun r = RunCli(args, 300000, environment);
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    for (const QString &text : shown) QVERIFY2(r.Out.contains(text), qPrintable(text + "\n" + r.Out));
    for (const QString &text : absent) QVERIFY2(!r.Out.contains(text), qPrintable(text));
    // The shipped catalog has English for every text it shows.
    static const QRegularExpression han("\\p{Han}");
    // Holds for the shipped catalog in English only; the test catalog has untranslated texts on
    // purpose. The search is for "en" as an argument of its own, so a new row for the shipped
    // catalog must write "--lang", "en" and not "--lang=en", or this check is passed over. On a
    // failure the message shows up to 200 characters, ending 40 after the start of the first
    // Chinese one.
    if (!args.contains("--app-folder") && args.contains("en"))
      QVERIFY2(!r.Out.contains(han), qPrintable(r.Out.left(r.Out.indexOf(han) + 40).right(200)));
  }

  void refusesABadCommandLine_data() {
    QTest::addColumn<QStringList>("args");
    // A fragment that must appear on the error output. It names the option or the reason, so a row
    // can't pass by being refused for something else.
    QTest::addColumn<QString>("message");
    const QString f = Fixture("video.mp4");
    QTest::newRow("nothing") << QStringList{} << "no profile";
    QTest::newRow("unknown option") << QStringList{"--bogus", f} << "bogus";
    QTest::newRow("no files") << QStringList{"-p", "cli-mp4"} << "no input";
    QTest::newRow("jobs 0") << QStringList{"-p", "cli-mp4", "--jobs", "0", f} << "--jobs";
    QTest::newRow("trim form") << QStringList{"-p", "cli-mp4", "--trim", "soon", f} << "--trim";
    QTest::newRow("trim length 0") << QStringList{"-p", "cli-mp4", "--trim", "1,0", f} << "length";
    // The first two numbers cut from opposite sides, in percent: 60 + 40 = 100 leaves no row of
    // the picture.
    QTest::newRow("crop all") << QStringList{"-p", "cli-mp4", "--crop", "60,40,0,0", f} << "nothing of the picture";
    QTest::newRow("watermark form") << QStringList{"-p", "cli-mp4", "--watermark", "hello", f} << "--watermark";
    QTest::newRow("font alone") << QStringList{"-p", "cli-mp4", "--font", "Sans,12", f} << "--font";
    QTest::newRow("twice") << QStringList{"-p", "cli-mp4", "--size", "160x120", "--size", "320x240", f} << "more than once";
    // Twenty nines are more than a 64-bit integer holds (about 9.2 * 10^18, 19 digits). The number
    // has to be refused as unreadable, not wrapped or clamped into some other start; the next row
    // puts it in the hours place of the clock form.
    QTest::newRow("trim start overflows") << QStringList{"-p", "cli-mp4", "--trim", "99999999999999999999,1", f} << "--trim";
    QTest::newRow("trim hours overflow") << QStringList{"-p", "cli-mp4", "--trim", "99999999999999999999:00:00,1", f}
                                         << "--trim";
    // Thirteen digits still fit a 64-bit integer, so reading the number succeeds and the upper
    // limit has to catch it, hence the different message.
    QTest::newRow("trim length too large") << QStringList{"-p", "cli-mp4", "--trim", "0,9999999999999", f} << "at most";
    // Eleven digits exceed a 32-bit int, whose largest value is 2147483647. The font size two rows
    // on is of the same length for the same reason.
    QTest::newRow("jobs overflow") << QStringList{"-p", "cli-mp4", "--jobs", "99999999999", f} << "--jobs";
    QTest::newRow("font size overflows")
        << QStringList{"-p", "cli-mp4", "--watermark", "a,1,1", "--font", "Sans,99999999999", f} << "--font";
    QTest::newRow("unknown profile") << QStringList{"-p", "nope", f} << "no profile \"nope\"";
    // The text fits more than one profile. The message has to name the candidates by id, so that
    // the user can repeat the command with one of them.
    QTest::newRow("ambiguous name") << QStringList{"-p", "MP4", f} << "cli-mp4, cli-mp4-small";
    // An empty text (an unset variable in a script) never means "here" or "all".
    QTest::newRow("empty path") << QStringList{"-p", "cli-mp4", ""} << "empty path";
    // One blank path refuses the whole command, although a usable file stands beside it. The
    // quotes in the message make the two spaces visible.
    QTest::newRow("blank path beside a file") << QStringList{"-p", "cli-mp4", f, "  "} << "empty path \"  \"";
    QTest::newRow("empty profile") << QStringList{"-p", "", f} << "-p wants a profile";
    QTest::newRow("empty profile to list") << QStringList{"--list", "-p", ""} << "-p wants a profile";
    QTest::newRow("empty app folder") << QStringList{"--app-folder", "", "-p", "cli-mp4", f} << "--app-folder wants";
    QTest::newRow("unknown language") << QStringList{"--lang", "fr", "-p", "cli-mp4", f} << "--lang: unknown language \"fr\"";
    QTest::newRow("language without value") << QStringList{"-p", "cli-mp4", f, "--lang"} << "--lang needs a value";
    // A language alone is no request to do anything, so the answer is the same as for an empty
    // command line.
    QTest::newRow("only a language") << QStringList{"--lang=en"} << "no profile";
  }
  void refusesABadCommandLine() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString out = NewTempDir();
    // Rows that name their own installation folder take no other.
    const QStringList base = args.contains("--app-folder") ? QStringList{"-o", out} : Base(out);
    // The base goes in front so that a row keeps its own ending: "--lang" without a value must
    // remain the last argument, or the program would take the next one as the language.
    const TRun r = RunCli(base + args);
    QCOMPARE(r.Exit, 2);
    QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
    // Most rows pass a file that could be converted, so an empty folder shows that the refusal
    // came before any work began.
    QVERIFY(OutputFiles(out).isEmpty());
  }

  // A value the lists do not offer is refused with what they do offer.
  void refusesAValueNotOffered_data() {
    // The refused value must be the last argument of its row, because the test looks for
    // args.last() in quotes. A row that needs another option, as "zoom in English" does, puts that
    // one first.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("offered");
    QTest::newRow("size") << QStringList{"--size", "999x999"} << QString::fromUtf8("320x240, 160x120, 原始大小 (ignore_me)");
    QTest::newRow("vcodec") << QStringList{"--vcodec", "VP9"} << "H264, MPEG4";
    // The choices depend on the codec: 160x120 is offered with H264 but not with MPEG4, which has
    // 176x144 in its place. The codec in lower case is accepted, so the refusal is about the size
    // alone.
    QTest::newRow("size of other entry") << QStringList{"--vcodec", "mpeg4", "--size", "160x120"}
                                          << QString::fromUtf8("320x240, 176x144, 原始大小 (ignore_me)");
    QTest::newRow("vbitrate") << QStringList{"--vbitrate", "750K"} << "200K, 500K, 1000K";
    QTest::newRow("framerate") << QStringList{"--framerate", "50"} << "25, 30";
    QTest::newRow("abitrate") << QStringList{"--abitrate", "96K"} << "64K, 128K";
    QTest::newRow("channels") << QStringList{"--channels", "6"} << QString::fromUtf8("单声道 (1), 立体声 (2)");
    QTest::newRow("volume") << QStringList{"--volume", "75"} << "0%, 20%, 50%, 100%, 150%, 200%, 300%";
    QTest::newRow("ext") << QStringList{"--ext", "avi"} << "mp4, mkv";
    // The extension ends up in the output's name; holding it to the list keeps a folder out of
    // that name.
    QTest::newRow("ext with a path") << QStringList{"--ext", "../x"} << "mp4, mkv";
    QTest::newRow("zoom") << QStringList{"--zoom", "fit"}
                          << QString::fromUtf8("全屏拉伸 (stretch), 保持比例(加黑边) (letterbox), 保持比例(裁剪) (crop)");
    QTest::newRow("zoom in English") << QStringList{"--lang", "en", "--zoom", "fit"}
                                     << "Stretch to fill (stretch), Keep ratio (black bars) (letterbox), Keep ratio (crop) (crop)";
  }
  void refusesAValueNotOffered() {
    QFETCH(QStringList, args);
    QFETCH(QString, offered);
    const TRun r = RunCli(Base(NewTempDir()) + QStringList{"-p", "cli-mp4"} + args + QStringList{Fixture("video.mp4")});
    QCOMPARE(r.Exit, 2);
    // The list must follow "offers: " directly and in catalog order, since the row's text is
    // matched as one piece.
    QVERIFY2(r.Err.contains("offers: " + offered), qPrintable(r.Err));
    QVERIFY2(r.Err.contains("\"" + args.last() + "\""), qPrintable(r.Err));   // the user's own text
  }

  void convertsTwoFilesWithJson() {
    const QString out = NewTempDir();
    const QStringList inputs{Fixture("video.mp4"), Fixture("video.avi")};
    // Values are given in the different ways the program takes them: by value (160x120, 22050), by
    // display text (单声道, which stands for 1) and by a word (low). The probes below check that
    // size, channels and sample rate reached the file.
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--size", "160x120", "--channels", QString::fromUtf8("单声道"),
                                                  "--samplerate", "22050", "--abitrate", "low", "--json"} + inputs);
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QList<QJsonObject> lines = JsonLines(r.Out);
    // One object for each input, printed when it ends and not while it runs.
    QCOMPARE(lines.size(), 2);
    QStringList seen;
    for (const QJsonObject &o : lines) {
      QCOMPARE(o["status"].toString(), QString("finished"));
      QCOMPARE(o["profile"].toString(), QString("cli-mp4"));
      QCOMPARE(o["error"].toString(), QString());
      QVERIFY(o["seconds"].toDouble() > 0);
      const QString input = o["input"].toString(), output = o["output"].toString();
      seen << input;
      // The source's whole name is kept, its extension included: video.mp4 becomes
      // "video.mp4_(new)_" and so on. That is how video.mp4 and video.avi stay apart in one output
      // folder.
      QVERIFY2(QFileInfo(output).fileName().startsWith(QFileInfo(input).fileName() + "_(new)_"), qPrintable(output));
      QVERIFY(output.endsWith(".mp4"));
      // Both sides are made absolute before they are compared, so a difference in how the folder
      // was written does not count.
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
    // The two files may run side by side and end in either order, so both lists are sorted before
    // they are compared.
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
    // The second media file lies one level down, which shows that subfolders are searched; its
    // name with Chinese characters and a space has to come through unharmed as well.
    QVERIFY(QDir(in).mkpath("sub"));
    QVERIFY(QFile::copy(Fixture(QString::fromUtf8("中文 视频.mp4")), in + QString::fromUtf8("/sub/中文 视频.mp4")));
    QVERIFY(QFile::copy(Fixture("audio.mp3"), in + "/audio.mp3"));
    QVERIFY(QFile::copy(Fixture("notmedia.txt"), in + "/notmedia.txt"));
    QVERIFY(QFile::copy(Fixture("notmedia.txt"), in + "/build.o"));   // no media extension of the list
    // Named like media but not regular files: skipped, never opened.
    QVERIFY(::mkfifo(QFile::encodeName(in + "/pipe.mp4").constData(), 0600) == 0);
    // A symbolic link, so its name passes the filter and only the target gives it away. Opened,
    // /dev/zero would yield data without end, and the FIFO would wait for a writer that never
    // comes.
    QVERIFY(QFile::link("/dev/zero", in + "/sub/zero.avi"));
    const QStringList args = Base(out) + QStringList{"-p", "cli-mp4", "--vcodec", "MPEG4", "--jobs", "1", in};
    TRun r = RunCli(args);
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    // Of the six entries in the folder tree only the MP4 and the MP3 count. The others are neither
    // converted nor reported as failures, or the exit code would be 1.
    QCOMPARE(r.Out.count("finished: "), 2);
    QCOMPARE(MostAtOnce(r.Out), 1);
    // The same arguments and the same output folder again: 2 files from the first run and 2 from
    // this one must make 4, which fails if a name is reused.
    r = RunCli(args);
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 4);
    // Both runs left a file of that name and either will do. value(0) returns an empty string when
    // there is none, so the test then fails at the codec instead of reading past the list.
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
    // One failing file is enough for exit code 1, even though the others are converted: 7 inputs
    // less notmedia.mp4 and truncated.mp4 leave 5.
    QCOMPARE(r.Exit, 1);
    QCOMPARE(r.Out.count("finished: "), 5);
    QVERIFY2(r.Err.contains("notmedia.mp4") && r.Err.contains("truncated.mp4"), qPrintable(r.Err));
    // An upper bound only. The clips may end so quickly that two never show progress together, so
    // asking for exactly 2 would make the test depend on the machine.
    QVERIFY(MostAtOnce(r.Out) <= 2);
    QCOMPARE(OutputFiles(out).size(), 5);
    for (const QString &file : OutputFiles(out)) QVERIFY2(!Probe(file).isEmpty(), qPrintable(file));
  }

  // A folder of many files converts with few file handles: only the files
  // that may run, and a few ahead, are held open.
  void convertsABigFolderWithFewFileHandles_data() {
    QTest::addColumn<int>("handles");
    const int cores = QThread::idealThreadCount();
    // With 8 cores this gives 5 * 8 + 24 = 64 handles, the same as the fixed row below; that row
    // is the tighter one on machines with more than 8.
    QTest::newRow("five per core") << 5 * cores + 24;   // per running file: input, output, two threads
    // Fewer than the cores would take: the admission counts the handles.
    QTest::newRow("64") << 64;
  }
  void convertsABigFolderWithFewFileHandles() {
    QFETCH(int, handles);
    // Twenty more files than handles: a program that held each input open from the start would run
    // out before the end.
    const int files = handles + 20;
    const QString in = NewTempDir(), out = NewTempDir();
    // The number is padded to three digits, as in a007.mp3, which keeps the names in numerical
    // order when sorted.
    for (int i = 0; i < files; ++i) QVERIFY(QFile::copy(Fixture("audio.mp3"), in + QString("/a%1.mp3").arg(i, 3, 10, QChar('0'))));
    QProcess p;
    // RunCli can't set a limit on handles, so a shell does. The first argument after the script
    // becomes $0, here the program, and the rest "$@", which passes names with spaces on unsplit.
    // ulimit without -S or -H lowers the hard limit too, so an ordinary process can't raise it
    // again. exec puts the program in the shell's place, so the exit status checked below is its
    // own.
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
    // Keyed by name because the order in which files end is not fixed. Three keys also prove that
    // each input had an object of its own, the missing file included.
    for (const QJsonObject &o : JsonLines(r.Out)) byName[QFileInfo(o["input"].toString()).fileName()] = o;
    QCOMPARE(byName.size(), 3);
    QCOMPARE(byName["notmedia.mp4"]["status"].toString(), QString("failed"));
    QVERIFY(!byName["notmedia.mp4"]["error"].toString().isEmpty());
    QCOMPARE(byName["missing.mp4"]["status"].toString(), QString("failed"));
    QCOMPARE(byName["video.mp4"]["status"].toString(), QString("finished"));
    // The good file between the two failing ones is converted, and those leave no partial output.
    QCOMPARE(OutputFiles(out).size(), 1);
  }

  // Without -o the outputs go where the window program puts them.
  void defaultsToTheWindowProgramsOutputFolder() {
    const QString home = NewTempDir();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The folders of the user who runs the tests must not show through. HOME and the configuration
    // folder move to an empty place, and XDG_DOCUMENTS_DIR is removed because it could name
    // another folder. RunCli can only add variables, hence the process set up here by hand.
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.remove("XDG_DOCUMENTS_DIR");
    p.setProcessEnvironment(env);
    p.start(Program(), {"--app-folder", FApp, "-p", "cli-mp3", Fixture("audio.wav")});
    QVERIFY(p.waitForFinished(300000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    // Documents does not exist in the new home beforehand; the program has to create the whole
    // path.
    const QStringList files = OutputFiles(home + "/Documents/Video Converter");
    QCOMPARE(files.size(), 1);
    QVERIFY(files[0].endsWith(".mp3"));
    QCOMPARE(ProbeStream(Probe(files[0]), "audio")["codec_name"].toString(), QString("mp3"));
  }

  void trims() {
    const QString out = NewTempDir();
    // Start and length, not start and end. The start is given in plain seconds and the length in
    // clock form, so one run covers both ways of writing a time.
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--trim", "2,00:00:03", Fixture("long.mp4")});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const double length = ProbeDuration(Probe(files[0]));
    // Three seconds are asked for; the margin allows for cuts that fall on whole frames and audio
    // packets. Reading the second number as an end would give 3 - 2 = 1 second and fail.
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
    // At 320 wide a 16:9 picture is 180 high, which leaves (240 - 180) / 2 = 30 rows of black
    // above and below: rows 0 to 29 and 210 to 239. Rows 10 and 230 lie well inside the bars, and
    // row 38 is 8 rows into the picture, clear of the blurred edge.
    const QImage frame = GrabFrame(files[0], 1.0);
    QCOMPARE(frame.size(), QSize(320, 240));
    QVERIFY(Brightness(frame, 160, 10) < 30);
    QVERIFY(Brightness(frame, 160, 230) < 30);
    // The fixture's top band is red. The limits are wide because lossy coding shifts colours a
    // little; they still tell red from white, which has a high green value, and from black.
    const QRgb band = frame.pixel(160, 38);
    QVERIFY2(qRed(band) > 200 && qGreen(band) < 60, qPrintable(QString::number(band, 16)));
  }

  // Cutting the white top half away leaves black where it was.
  void crops() {
    const QString out = NewTempDir();
    // The first number is the cut from the top, in percent. The original size is kept so that a
    // row in the output can be compared with the same row of the source.
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--size", QString::fromUtf8("原始大小"), "--crop", "50,0,0,0",
                                                  Fixture("halfwhite.mp4")});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const QImage source = GrabFrame(Fixture("halfwhite.mp4"), 1.0), frame = GrabFrame(files[0], 1.0);
    QVERIFY(!frame.isNull());
    // The source is measured too: if the fixture were dark in this spot, the check after it would
    // pass without any crop.
    QVERIFY(Brightness(source, frame.width() / 2, 20) > 200);
    QVERIFY2(Brightness(frame, frame.width() / 2, 20) < 60, qPrintable(QString::number(Brightness(frame, frame.width() / 2, 20))));
  }

  void drawsTheWatermark_data() {
    QTest::addColumn<QStringList>("font");
    // Adds no --font, so the watermark has to be drawn with the program's own choice of font.
    QTest::newRow("default font") << QStringList{};
    QTest::newRow("chosen font") << QStringList{"--font", "WenQuanYi Micro Hei,28,#ffffff,bold"};
  }
  void drawsTheWatermark() {
    QFETCH(QStringList, font);
    const QString out = NewTempDir();
    // The last two numbers are the position, and everything before them is the text, its comma
    // included: this draws "WM,Text" at 10 % and 60 %.
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--size", QString::fromUtf8("原始大小"),
                                                  "--watermark", "WM,Text,10,60"} + font + QStringList{Fixture("halfwhite.mp4")});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const QImage source = GrabFrame(Fixture("halfwhite.mp4"), 1.0), frame = GrabFrame(files[0], 1.0);
    QVERIFY(!frame.isNull());
    // The text starts at 10 % of 320 and 60 % of 240: (32, 144), on the black half.
    const QRect area(32, 144, 120, 40), before(0, 144, 30, 40);
    // The source has no bright pixel in the area, so those found in the output can only come from
    // the text.
    QCOMPARE(BrightPixels(source, area), 0);
    QVERIFY2(BrightPixels(frame, area) > 30, qPrintable(QString::number(BrightPixels(frame, area))));
    // The strip covers x 0 to 29, just left of the start at 32. A text drawn too far to the left
    // would show up here.
    QCOMPARE(BrightPixels(frame, before), 0);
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
    // The file itself is sound; the start at 60 seconds lies past its end, so it has to fail
    // before an output is made.
    QTest::newRow("trim beyond the end") << QStringList{"video.mp4"} << QStringList{"--trim", "60,1"};
    QTest::newRow("all of them") << QStringList{"empty.mp4", "random.mp4", "truncated.mp4", "notmedia.txt", "missing.mp4"}
                                 << QStringList{};
    // Not regular files: refused by name, never opened (a FIFO would block).
    QTest::newRow("FIFO") << QStringList{"fifo.mp4"} << QStringList{};
    QTest::newRow("link to /dev/zero") << QStringList{"zero.mp4"} << QStringList{};
    QTest::newRow("device node") << QStringList{"/dev/null"} << QStringList{};
    QTest::newRow("FIFO among failing files") << QStringList{"fifo.mp4", "random.mp4", "zero.mp4"} << QStringList{};
    QTest::newRow("FIFO, in English") << QStringList{"fifo.mp4"} << QStringList{"--lang", "en"};
  }
  void endsWhenEveryFileFails() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, extra);
    const QString in = NewTempDir(), out = NewTempDir();
    QStringList inputs;
    for (const QString &name : names) {
      const QString path = name.startsWith('/') ? name : in + "/" + name;
      // An absolute name is a device node that exists already, so nothing is prepared for it. The
      // order matters: /dev/null would otherwise reach the last branch and be looked up as a
      // fixture.
      if (name.startsWith('/')) {
      } else if (name == "fifo.mp4") {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
      } else if (name == "zero.mp4") {
        QVERIFY(QFile::link("/dev/zero", path));
      } else if (name == "empty.mp4") {
        QFile f(path);
        // Opening for writing creates the file; with nothing written it stays at zero bytes.
        QVERIFY(f.open(QIODevice::WriteOnly));
      } else if (name == "random.mp4") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each number is cut down to its lowest 8 bits, which gives 4096 random bytes, different
        // on every run.
        for (int i = 0; i < 4096; ++i) f.putChar(char(QRandomGenerator::global()->generate()));
      } else if (name != "missing.mp4") {
        // Any other name is a fixture copied under its own name. For missing.mp4 no file is made,
        // and only its path is passed on.
        QVERIFY(QFile::copy(Fixture(name), path));
      }
      inputs << path;
    }
    QElapsedTimer clock;
    clock.start();
    // If the program hangs, RunCli kills it after 60 seconds and reports -1, so a blocked FIFO
    // ends in a failed test and not in a stuck one. The 30 second limit below catches a run that
    // does end, but slowly.
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4"} + extra + inputs, 60000);
    QCOMPARE(r.Exit, 1);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    // Every input has to be named with its full path, also when several fail in one run: the first
    // failure must not hide the rest.
    for (const QString &path : inputs) QVERIFY2(r.Err.contains("failed: " + path), qPrintable(r.Err));
    const QString notRegular = extra.contains("en") ? ": not a regular file" : QString::fromUtf8(": 不是普通文件");
    for (const QString &path : inputs)
      if (path.contains("fifo") || path.contains("zero") || path.startsWith("/dev/"))
        QVERIFY2(r.Err.contains(path + notRegular), qPrintable(r.Err));
    // The lists themselves are compared, not just their sizes, so a failure prints the file left
    // behind.
    QCOMPARE(OutputFiles(out), QStringList());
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
    // Not every machine can provide such a disk; the test is then skipped with the reason instead
    // of failing.
    if (!disk.Available()) QSKIP(qPrintable(disk.SkipReason()));
    // The longest trimmed fixture at a high bitrate makes more data than the disk holds, so the
    // write fails in mid-run, after the output was opened.
    const TRun r = RunCli({"--app-folder", FApp, "-o", disk.Folder(), "-p", "cli-mp4", "--vbitrate", "high", "--ext", ext,
                           Fixture("long.mp4")});
    QCOMPARE(r.Exit, 1);
    QVERIFY2(r.Err.contains("failed: ") && r.Err.contains("No space left on device"), qPrintable(r.Err));
    // Hidden files are listed as well, so a temporary file under a dotted name would also count as
    // left behind.
    QCOMPARE(QDir(disk.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }

  // A long source name: the output name is shortened to fit the file system, keeping its end.
  void shortensALongOutputName() {
    const QString in = NewTempDir(), out = NewTempDir();
    // Each of the 80 characters takes 3 bytes in UTF-8: 80 * 3 + 4 = 244, within the usual limit
    // of 255. The output adds "_(new)_", four letters and ".mp4", 15 bytes more, and would come to
    // 259.
    const QString name = QString(80, QChar(0x89C6)) + ".mp4";   // 244 bytes
    QVERIFY(QFile::copy(Fixture("video.mp4"), in + "/" + name));
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", in + "/" + name});
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    const QString output = QFileInfo(files[0]).fileName();
    // Only whole 视 characters may stand before "_(new)_", so a cut in the middle of a character's
    // bytes fails here. The mark, the four letters and the extension must survive the shortening.
    QVERIFY2(QRegularExpression("^\\x{89C6}+_\\(new\\)_[A-Za-z]{4}\\.mp4$").match(output).hasMatch(), qPrintable(output));
    // Measured in bytes, as the file system does; in characters the name would look far shorter
    // than it is.
    QVERIFY(output.toUtf8().size() <= 250);
    QVERIFY(DecodesToTheEnd(files[0]));
  }

  void warnsOfAnUnknownFont() {
    const QString out = NewTempDir();
    const TRun r = RunCli(Base(out) + QStringList{"-p", "cli-mp4", "--watermark", "hi,10,10", "--font",
                                                  "NoSuchFace Xq,20,bold", Fixture("video.mp4")});
    // A missing font is no error: the program warns, draws the text in another one and still
    // converts the file.
    QVERIFY2(r.Exit == 0, qPrintable(r.Err));
    // Which font steps in depends on the machine, so any name in quotes is accepted for it.
    const QRegularExpression warning("warning: --font: there is no font \"NoSuchFace Xq\" on this system; "
                                     "the watermark is drawn in \"[^\"]+\"");
    QVERIFY2(warning.match(r.Err).hasMatch(), qPrintable(r.Err));
    QCOMPARE(OutputFiles(out).size(), 1);
  }

};

// Builds a main() around QCoreApplication, so the tests run without a display; QImage does not
// need one. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
