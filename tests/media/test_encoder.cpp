// Real conversions of the generated clips, checked with ffprobe.
#include "FFDecoder.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace TestEnv;

namespace {

// Converts fixture clips through TFFEncoder and checks the results with ffprobe and the ffmpeg
// tool. Most of the tests build a TRun, add tasks, give each one an output with SetOutputFile,
// then call StartAndWait and read the collected end notices. Bad options must already be refused
// at SetOutputFile, unreadable inputs at AddTask. The table-driven tests describe options and
// expectations as short texts, which Apply and ProbeValue translate. Later tests compare stream
// hashes to prove that two ways to a file give the same data.
TOutputOptions BaseOutput() {
  TOutputOptions o;
  o.RecordingTime = 1000000;  // keeps every case short
  return o;
}

// Runs one encoder start to its all-done notification.
struct TRun {
  TFFEncoder Encoder;
  // One entry per finished task, in the order the notices arrive, which need not be the order of
  // the tasks.
  QList<TTerminateInfo> Ends;
  QList<TProgressInfo> Progress;
  // Set by the closing notice and not reset, so a TRun is good for one start: a second
  // StartAndWait would return at once.
  bool AllDone = false;

  // The callbacks capture this, so a TRun has to stay where it was built. They are in place before
  // a task can be added, so no notice is missed.
  TRun() {
    Encoder.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &info) {
      // A negative index is the notice for the whole run and is kept out of Ends; that lets the
      // tests compare Ends.size() with the number of tasks.
      if (info.TaskIndex < 0) AllDone = true;
      else Ends << info;
    };
    // Stores a copy of the record, not the pointer, so the list does not depend on how long the
    // encoder keeps it.
    Encoder.OnProgress = [this](TFFEncoder *, PProgressInfo info) { Progress << *info; };
    Encoder.LoadLibraries(AppDir() + "/LibAV");
  }

  bool StartAndWait(int timeoutMs = 120000) {
    Encoder.StartTask(Encoder.TaskCount());
    // The test function blocks the event loop, so the wait has to process events itself. After the
    // timeout the result is false and the caller's QVERIFY fails, instead of the run hanging.
    QElapsedTimer t;
    t.start();
    while (!AllDone && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return AllDone;
  }
};

}  // namespace

// Slots run in declaration order. The conversion tests load the libraries through TRun, which is
// why the test for the unloaded state has to stand in front.
class TestEncoder : public QObject {
  Q_OBJECT
 private slots:
  void notLoadedText();  // first: nothing has loaded the libraries yet
  void options_data();
  void options();
  void refusals_data();
  void refusals();
  void refusedTaskLeavesOthersConverting();
  void unopenableInputLeavesNoTask();
  void takesOverTheProbedFile_data();
  void takesOverTheProbedFile();
  void subtitlesRefusedNotDropped();
  void streamsAsTheFfmpegToolMakesThem();
  void volumeOnThe256Scale();
};

// In the expect column "=" wants the exact text, "~" allows 0.2 either way and "%" a quarter of
// the value either way. A "v." or "a." in front of a key picks the video or audio stream.
void TestEncoder::options_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("ext");
  QTest::addColumn<QString>("setup");   // field=value;...
  QTest::addColumn<QString>("expect");  // probe key=value;...

  // ffprobe names the whole family of this container. The commas do no harm, since the
  // expectations are split at semicolons only.
  const QString mp4 = "format=mov,mp4,m4a,3gp,3g2,mj2;";
  QTest::newRow("mp4 by extension") << "video.avi" << "mp4" << "" << mp4 + "v.codec_name=h264;a.codec_name=aac";
  QTest::newRow("avi by extension") << "video.mp4" << "avi" << "" << "format=avi;v.codec_name=mpeg4;a.codec_name=mp3";
  QTest::newRow("mkv by extension") << "video.flv" << "mkv" << "" << "format=matroska,webm;v.codec_name=h264";
  QTest::newRow("flv container default") << "video.mp4" << "flv" << "" << "format=flv;v.codec_name=flv1;a.codec_name=mp3";
  QTest::newRow("mp3 from video") << "video.mkv" << "mp3" << "" << "format=mp3;streams=1;a.codec_name=mp3";
  // The extension says nothing about a container, so the format can only come from the forced one.
  QTest::newRow("forced format") << "video.mp4" << "bin" << "f=matroska;vcodec=mpeg4;acodec=ac3"
                                 << "format=matroska,webm;v.codec_name=mpeg4;a.codec_name=ac3";
  QTest::newRow("codecs by name") << "video.mpg" << "mkv" << "vcodec=mpeg4;acodec=libmp3lame"
                                  << "v.codec_name=mpeg4;a.codec_name=mp3";
  QTest::newRow("codec family name") << "video.mp4" << "mp4" << "vcodec=h264" << "v.codec_name=h264";
  QTest::newRow("libx264-default") << "video.avi" << "mp4" << "vcodec=libx264;vpre=libx264-default"
                                   << "v.codec_name=h264;v.profile=High;v.has_b_frames=2";
  QTest::newRow("frame size") << "video.mp4" << "mp4" << "s=160x120" << "v.width=160;v.height=120";
  QTest::newRow("frame rate fraction") << "video.mp4" << "mp4" << "r=30000/1001" << "v.r_frame_rate=30000/1001";
  QTest::newRow("frame rate number") << "video.mp4" << "avi" << "r=15" << "v.r_frame_rate=15/1";
  QTest::newRow("aspect a:b") << "video.mp4" << "mp4" << "aspect=16:9" << "v.display_aspect_ratio=16:9";
  // The decimal has to come out as a reduced ratio: 1.5 is 3:2.
  QTest::newRow("aspect decimal") << "video.mp4" << "mkv" << "aspect=1.5" << "v.display_aspect_ratio=3:2";
  // 320 - 10 - 30 = 280 wide and 240 - 40 - 20 = 180 high.
  QTest::newRow("crop") << "video.mp4" << "mp4" << "croptop=40;cropbottom=20;cropleft=10;cropright=30"
                        << "v.width=280;v.height=180";
  // The crop leaves 320x160, which is then scaled to 320x240. In the other order the result would
  // be 160 high.
  QTest::newRow("crop then scale") << "video.mp4" << "mp4" << "croptop=40;cropbottom=40;s=320x240"
                                   << "v.width=320;v.height=240";
  QTest::newRow("start and length") << "long.mp4" << "mp4" << "ss=2;t=1.5" << "duration~1.5";
  // An empty t stands for no time limit and lifts the one second set by BaseOutput, so the full
  // three seconds are expected.
  QTest::newRow("whole source") << "video.mp4" << "mp4" << "t=" << "duration~3.0";
  QTest::newRow("channels and rate") << "video.mp4" << "mp4" << "ac=1;ar=22050" << "a.channels=1;a.sample_rate=22050";
  // Rate control only comes near the wanted rate, so 300000 to 500000 passes; the whole long clip
  // is used to give it time to settle.
  QTest::newRow("video bitrate") << "long.mp4" << "avi" << "vcodec=mpeg4;vb=400000;t=" << "v.bit_rate%400000";
  QTest::newRow("audio bitrate") << "long.mp4" << "mp3" << "ab=64000;t=" << "a.bit_rate=64000";
  QTest::newRow("tag") << "video.mp4" << "avi" << "vcodec=mpeg4;vtag=DIVX" << "v.codec_tag_string=DIVX";
  QTest::newRow("target dvd pal") << "video.mp4" << "mpg" << "target=3;norm=1"
                                  << "format=mpeg;v.codec_name=mpeg2video;v.width=720;v.height=576;"
                                     "v.r_frame_rate=25/1;a.codec_name=ac3;a.sample_rate=48000";
  QTest::newRow("target vcd ntsc") << "video.mp4" << "mpg" << "target=1;norm=2"
                                   << "format=mpeg;v.codec_name=mpeg1video;v.width=352;v.height=240;"
                                      "v.r_frame_rate=30000/1001;a.codec_name=mp2;a.sample_rate=44100";
  // No norm is set, and the expected height of 576 is the PAL one.
  QTest::newRow("target svcd auto norm") << "video.mp4" << "mpg" << "target=2" << "v.width=480;v.height=576";
  // A size set by itself wins over the 720x576 of the target, while the codec still comes from the
  // target.
  QTest::newRow("field overrides target") << "video.mp4" << "mpg" << "target=3;norm=1;s=352x288"
                                          << "v.codec_name=mpeg2video;v.width=352;v.height=288";
  // One text tests both separators, the literal <CRLF> and a line break, and also the blanks at
  // its two ends. Apply cuts at the first "=" only, so the inner ones reach ExtOptions untouched.
  QTest::newRow("ExtOptions") << "video.mp4" << "mkv" << "ext= vcodec=mpeg4<CRLF>s=176x144\ng=5 "
                              << "v.codec_name=mpeg4;v.width=176";
  QTest::newRow("vsync passthrough") << "video.mp4" << "mkv" << "vsync=0;t=" << "v.codec_name=h264;duration~3.0";
  // A bare key without "=" is a switch; its value is empty and not used.
  QTest::newRow("video disabled") << "video.mp4" << "mp4" << "vn" << "streams=1;a.codec_name=aac";
  QTest::newRow("audio disabled") << "video.mp4" << "mp4" << "an" << "streams=1;v.codec_name=h264";
  QTest::newRow("audio only source") << "audio.wav" << "m4a" << "" << "streams=1;a.codec_name=aac";
  QTest::newRow("picture source") << "picture.png" << "jpg" << "" << "v.codec_name=mjpeg;v.width=320";
  QTest::newRow("motion jpeg") << "video.mp4" << "avi" << "vcodec=mjpeg" << "v.codec_name=mjpeg";
  QTest::newRow("chinese source name") << "中文 视频.mp4" << "avi" << "" << "v.codec_name=mpeg4";
}

namespace {
// Writes a row's setup text into the options, on top of what BaseOutput has set. Times are given
// in seconds and stored in microseconds, so t=1.5 becomes 1500000. An unknown key fails the test,
// so a misspelt row cannot pass by testing nothing.
void Apply(TOutputOptions &o, const QString &setup) {
  for (const QString &pair : setup.split(';', Qt::SkipEmptyParts)) {
    // The second part takes all after the first "=": "ext=g=lots" gives the key ext and the value
    // "g=lots".
    const QString k = pair.section('=', 0, 0), v = pair.section('=', 1);
    if (k == "vcodec") o.VideoCodec = v;
    else if (k == "acodec") o.AudioCodec = v;
    else if (k == "vpre") o.VideoPreset = v;
    else if (k == "s") o.VideoFrameSize = v;
    else if (k == "r") o.VideoFrameRate = v;
    else if (k == "aspect") o.VideoAspect = v;
    else if (k == "vb") o.VideoBitrate = v.toInt();
    else if (k == "ab") o.AudioBitrate = v.toInt();
    else if (k == "ac") o.AudioChannels = v.toInt();
    else if (k == "ar") o.AudioSampleRate = v.toInt();
    else if (k == "vol") o.AudioVolume = v.toInt();
    else if (k == "croptop") o.CropTop = v.toInt();
    else if (k == "cropbottom") o.CropBottom = v.toInt();
    else if (k == "cropleft") o.CropLeft = v.toInt();
    else if (k == "cropright") o.CropRight = v.toInt();
    else if (k == "ss") o.StartOffset = qint64(v.toDouble() * 1e6);
    else if (k == "t") o.RecordingTime = v.isEmpty() ? NoTime : qint64(v.toDouble() * 1e6);
    else if (k == "vtag") o.VideoTag = v;
    else if (k == "target") o.Target = v.toInt();
    else if (k == "norm") o.TargetNorm = v.toInt();
    else if (k == "f") o.ForceFormat = v;
    else if (k == "ext") o.ExtOptions = QString(v).replace("\\n", "\n");
    else if (k == "vsync") o.VideoSync = v.toInt();
    else if (k == "vn") o.VideoDisable = true;
    else if (k == "an") o.AudioDisable = true;
    else QFAIL(qPrintable("unknown setup key " + k));
  }
}

QString ProbeValue(const QJsonObject &probe, const QString &key) {
  if (key == "format") return probe["format"].toObject()["format_name"].toString();
  // One decimal is enough for the tolerance of 0.2 in options(): a length of 2.96 reads as "3.0".
  if (key == "duration") return QString::number(ProbeDuration(probe), 'f', 1);
  if (key == "streams") return QString::number(probe["streams"].toArray().size());
  // Keys other than the three above need a two-character prefix, which is cut off below; what does
  // not start with "v." is looked up in the audio stream.
  const QString kind = key.startsWith("v.") ? "video" : "audio";
  const QJsonValue v = ProbeStream(probe, kind)[key.mid(2)];
  // ffprobe writes some values as texts (bit_rate) and others as numbers (width); both become text
  // here. A missing field gives "0". Numbers print with six digits, so one of a million or more
  // would come out in exponent form.
  return v.isString() ? v.toString() : QString::number(v.toDouble());
}
}  // namespace

void TestEncoder::options() {
  QFETCH(QString, source);
  QFETCH(QString, ext);
  QFETCH(QString, setup);
  QFETCH(QString, expect);
  TRun run;
  TOutputOptions o = BaseOutput();
  Apply(o, setup);
  // The name holds a blank and characters outside ASCII, so each row also tests that such output
  // paths work.
  const QString out = NewTempDir() + "/输出 文件." + ext;
  const int task = run.Encoder.AddTask(Fixture(source), TInputOptions());
  QVERIFY2(task == 0, qPrintable(run.Encoder.LastErrorText()));
  QVERIFY2(run.Encoder.SetOutputFile(task, out, o), qPrintable(run.Encoder.LastErrorText()));
  QVERIFY(run.StartAndWait());
  QCOMPARE(run.Ends.size(), 1);
  // Checked before Completed so that a failure shows the encoder's own text.
  QVERIFY2(!run.Ends[0].HadError, qPrintable(run.Ends[0].ErrorText));
  QVERIFY(run.Ends[0].Completed);
  const QJsonObject probe = Probe(out);
  QVERIFY2(!probe.isEmpty(), "ffprobe cannot read the output");
  for (const QString &pair : expect.split(';', Qt::SkipEmptyParts)) {
    if (pair.contains('~')) {  // within 0.2 s
      const QString k = pair.section('~', 0, 0);
      const double v = pair.section('~', 1).toDouble();
      QVERIFY2(qAbs(ProbeValue(probe, k).toDouble() - v) <= 0.2, qPrintable(k + " " + ProbeValue(probe, k)));
    } else if (pair.contains('%')) {  // within 25 %
      const QString k = pair.section('%', 0, 0);
      const double v = pair.section('%', 1).toDouble();
      QVERIFY2(qAbs(ProbeValue(probe, k).toDouble() - v) <= 0.25 * v, qPrintable(k + " " + ProbeValue(probe, k)));
    } else {
      const QString k = pair.section('=', 0, 0), v = pair.section('=', 1);
      QCOMPARE(ProbeValue(probe, k), v);
    }
  }
}

// The last column is a piece of the bad value: an error text that does not name what was wrong
// fails the row.
void TestEncoder::refusals_data() {
  QTest::addColumn<QString>("ext");
  QTest::addColumn<QString>("setup");
  QTest::addColumn<QString>("named");  // the text must name this

  QTest::newRow("frame rate") << "mp4" << "r=fast" << "fast";
  QTest::newRow("frame rate zero") << "mp4" << "r=0" << "0";
  QTest::newRow("frame size") << "mp4" << "s=12xq" << "12xq";
  QTest::newRow("aspect text") << "mp4" << "aspect=wide" << "wide";
  QTest::newRow("aspect zero") << "mp4" << "aspect=0:1" << "0:1";
  QTest::newRow("aspect negative") << "mp4" << "aspect=-1.5" << "-1.5";
  QTest::newRow("tag of three") << "avi" << "vtag=DIV" << "DIV";
  QTest::newRow("tag of five") << "avi" << "vtag=DIVXX" << "DIVXX";
  QTest::newRow("unknown preset") << "mp4" << "vcodec=libx264;vpre=libx264-nonesuch" << "libx264-nonesuch";
  QTest::newRow("unknown codec") << "mp4" << "vcodec=nosuchcodec" << "nosuchcodec";
  QTest::newRow("audio codec as video") << "mp4" << "vcodec=aac" << "aac";
  QTest::newRow("codec the container cannot hold") << "mp4" << "vcodec=flv" << "flv";
  // 120 + 120 takes all 240 lines of the clip; the next row does the same to its 320 columns with
  // one value.
  QTest::newRow("crop leaves nothing") << "mp4" << "croptop=120;cropbottom=120" << "120";
  QTest::newRow("crop wider than picture") << "mp4" << "cropleft=320" << "320";
  QTest::newRow("no container for extension") << "qqq" << "" << "qqq";
  QTest::newRow("unknown forced format") << "mp4" << "f=nosuchformat" << "nosuchformat";
  QTest::newRow("unknown ExtOptions name") << "mp4" << "ext=frobnicate=1" << "frobnicate";
  QTest::newRow("bad ExtOptions value") << "mp4" << "ext=g=lots" << "lots";
  // Zero is refused, unlike the empty t in options_data, which means no limit.
  QTest::newRow("zero recording time") << "mp4" << "t=0" << "0";
}

void TestEncoder::refusals() {
  QFETCH(QString, ext);
  QFETCH(QString, setup);
  QFETCH(QString, named);
  TRun run;
  TOutputOptions o = BaseOutput();
  Apply(o, setup);
  const QString out = NewTempDir() + "/out." + ext;
  const int task = run.Encoder.AddTask(Fixture("video.mp4"), TInputOptions());
  QCOMPARE(task, 0);
  // The refusal is expected here and not at the start, and it must leave no output file behind.
  QVERIFY(!run.Encoder.SetOutputFile(task, out, o));
  QVERIFY2(run.Encoder.LastErrorText().contains(named), qPrintable(run.Encoder.LastErrorText()));
  QCOMPARE(run.Encoder.TaskCount(), 1);  // the task still exists
  QVERIFY(!QFileInfo::exists(out));
}

void TestEncoder::refusedTaskLeavesOthersConverting() {
  TRun run;
  const QString dir = NewTempDir();
  TOutputOptions good = BaseOutput(), bad = BaseOutput();
  // An aspect of zero is the fault that gets the second task refused.
  bad.VideoAspect = "0";
  QCOMPARE(run.Encoder.AddTask(Fixture("video.mp4"), TInputOptions()), 0);
  QVERIFY(run.Encoder.SetOutputFile(0, dir + "/a.mp4", good));
  QCOMPARE(run.Encoder.AddTask(Fixture("video.avi"), TInputOptions()), 1);
  QVERIFY(!run.Encoder.SetOutputFile(1, dir + "/b.mp4", bad));
  run.Encoder.RemoveTask(1);
  // The index of the removed task is given out again: the next task is 1, not 2.
  QCOMPARE(run.Encoder.AddTask(Fixture("video.mkv"), TInputOptions()), 1);
  QVERIFY(run.Encoder.SetOutputFile(1, dir + "/c.mp4", good));
  QVERIFY(run.StartAndWait());
  // Tasks 0 and the new 1 report an end; the refused and removed one must not.
  QCOMPARE(run.Ends.size(), 2);
  for (const TTerminateInfo &end : run.Ends) QVERIFY(end.Completed && !end.HadError);
  QVERIFY(!Probe(dir + "/a.mp4").isEmpty());
  QVERIFY(!Probe(dir + "/c.mp4").isEmpty());
  QVERIFY(!QFileInfo::exists(dir + "/b.mp4"));
}

void TestEncoder::unopenableInputLeavesNoTask() {
  TRun run;
  for (const QString name : {"notmedia.txt", "notmedia.mp4", "truncated.mp4", "missing.mp4"}) {
    // A failed AddTask gives -1 and adds nothing to the count. The four failures share one
    // encoder, which must still number its first good task 0.
    QCOMPARE(run.Encoder.AddTask(Fixture(name), TInputOptions()), -1);
    QVERIFY(!run.Encoder.LastErrorText().isEmpty());
    QCOMPARE(run.Encoder.TaskCount(), 0);
  }
  QCOMPARE(run.Encoder.AddTask(Fixture("video.mp4"), TInputOptions()), 0);  // numbering unaffected
}

// One hash line per stream of the file (the ffmpeg tool's streamhash muxer).
QString StreamHashes(const QString &file) {
  QProcess p;
  // The copy codec hashes the packets as they are stored, without decoding them, so two files can
  // be compared stream by stream even if their containers differ. If the tool fails the result is
  // empty; callers therefore count the lines first.
  p.start("ffmpeg", {"-v", "error", "-nostdin", "-i", file, "-map", "0", "-c", "copy", "-f", "streamhash", "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

void TestEncoder::takesOverTheProbedFile_data() {
  QTest::addColumn<bool>("decodeFirst");   // a picture was decoded after the probe
  QTest::addColumn<QString>("extOptions"); // input options open the file otherwise
  // Whether the task takes the open file from the decoder. If it does, the decoder is closed
  // afterwards; if not, it stays open and the task has to open the file itself.
  QTest::addColumn<bool>("taken");
  QTest::newRow("probed only") << false << "" << true;
  QTest::newRow("a picture decoded") << true << "" << false;
  QTest::newRow("input options") << false << "probesize=5000000" << false;
}

// A task that takes the decoder's open file over converts exactly what a task
// that opens the file by its name converts: nothing read by the probe is lost.
void TestEncoder::takesOverTheProbedFile() {
  QFETCH(bool, decodeFirst);
  QFETCH(QString, extOptions);
  QFETCH(bool, taken);
  TRun run;
  const QString dir = NewTempDir(), source = Fixture("video.mp4");
  // This decoder loads no libraries itself; it relies on the TRun above having loaded them for the
  // process.
  TFFDecoder decoder;
  QVERIFY(decoder.OpenFile(source));
  if (decodeFirst) QVERIFY(decoder.DecodeNextPicture(-1));
  TInputOptions in;
  in.InputFile = source;
  in.ExtOptions = extOptions;
  // Plain options without the one-second limit, so the whole clip is compared, its end included.
  TOutputOptions out;
  out.VideoCodec = "mpeg4";
  out.AudioCodec = "mp2";
  // Task 0 gets the decoder and task 1 the bare name, with the same input options, so their
  // outputs may differ only through the way the file was opened.
  QCOMPARE(run.Encoder.AddTask(decoder, in), 0);
  QCOMPARE(decoder.IsOpen(), !taken);
  QCOMPARE(run.Encoder.AddTask(source, in), 1);
  QVERIFY(run.Encoder.SetOutputFile(0, dir + "/opened.avi", out));
  QVERIFY(run.Encoder.SetOutputFile(1, dir + "/named.avi", out));
  QVERIFY(run.StartAndWait());
  for (const TTerminateInfo &end : run.Ends) QVERIFY2(end.Completed, qPrintable(end.ErrorText));
  const QString hashes = StreamHashes(dir + "/named.avi");
  // One line each for picture and sound. Without this check two empty results would count as
  // equal.
  QCOMPARE(hashes.count('\n'), 2);
  QCOMPARE(StreamHashes(dir + "/opened.avi"), hashes);
}

// The picture and the sound are encoded on threads of their own: each
// stream is still what the ffmpeg tool makes of the same source with the
// same values, and two runs give the same file, byte for byte (the muxer
// interleaves the streams the same way whichever thread is ahead).
void TestEncoder::streamsAsTheFfmpegToolMakesThem() {
  const QString dir = NewTempDir(), source = Fixture("long.mp4");
  TOutputOptions out;
  out.VideoCodec = "mpeg4";
  out.VideoBitrate = 768000;
  out.AudioCodec = "aac";
  out.AudioBitrate = 128000;
  out.AudioSampleRate = 44100;
  out.AudioChannels = 2;
  // One at a time: the encoder's slices follow the threads it gets.
  for (const QString name : {"first.mp4", "second.mp4"}) {
    TRun run;
    QCOMPARE(run.Encoder.AddTask(source, TInputOptions()), 0);
    QVERIFY2(run.Encoder.SetOutputFile(0, dir + "/" + name, out), qPrintable(run.Encoder.LastErrorText()));
    QVERIFY(run.StartAndWait());
    QVERIFY2(run.Ends.value(0).Completed, qPrintable(run.Ends.value(0).ErrorText));
  }
  // The same values as the options above in the tool's notation: 768k is 768000 and 128k is
  // 128000.
  QVERIFY(Ffmpeg({"-nostdin", "-i", source, "-c:v", "mpeg4", "-b:v", "768k", "-c:a", "aac", "-b:a", "128k", "-ar",
                  "44100", "-ac", "2", dir + "/tool.mp4"}));
  const QString hashes = StreamHashes(dir + "/tool.mp4");
  QCOMPARE(hashes.count('\n'), 2);
  QCOMPARE(StreamHashes(dir + "/first.mp4"), hashes);
  QFile first(dir + "/first.mp4"), second(dir + "/second.mp4");
  QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
  // The hashes cover only the packets; comparing the raw bytes also covers the container with its
  // interleaving.
  QVERIFY(first.readAll() == second.readAll());

  // Two tasks sharing two cores keep every stream on the task's thread: the
  // sound is still the tool's, and the two files are alike.
  TRun shared;
  // Must come before the start, so that both tasks run under the shared budget.
  shared.Encoder.SetBudget(TFFBudget{0, 2});
  for (const QString name : {"third.mp4", "fourth.mp4"}) {
    const int task = shared.Encoder.AddTask(source, TInputOptions());
    QVERIFY2(task >= 0 && shared.Encoder.SetOutputFile(task, dir + "/" + name, out), qPrintable(shared.Encoder.LastErrorText()));
  }
  QVERIFY(shared.StartAndWait());
  for (const TTerminateInfo &end : shared.Ends) QVERIFY2(end.Completed, qPrintable(end.ErrorText));
  const QString third = StreamHashes(dir + "/third.mp4");
  // The second hash line is the sound. The picture is not held against the tool here, because its
  // slices depend on the number of threads; it is only compared between the two files.
  QCOMPARE(third.section('\n', 1, 1), hashes.section('\n', 1, 1));  // the sound
  QCOMPARE(StreamHashes(dir + "/fourth.mp4"), third);
}

void TestEncoder::notLoadedText() {
  // A fresh process has not loaded the libraries until some component did.
  TFFEncoder encoder;
  // No TRun is used in this test, as its constructor would load the libraries.
  if (encoder.LibrariesLoaded()) QSKIP("the libraries were loaded earlier in this process");
  QCOMPARE(encoder.AddTask(Fixture("video.mp4"), TInputOptions()), -1);
  QCOMPARE(encoder.LastErrorText(), QString("LibAVCodec not loaded."));
}

void TestEncoder::subtitlesRefusedNotDropped() {
  TRun run;
  TOutputOptions o = BaseOutput();
  o.SubtitleCodec = "ass";
  QCOMPARE(run.Encoder.AddTask(Fixture("subtitled.mkv"), TInputOptions()), 0);
  QVERIFY(!run.Encoder.SetOutputFile(0, NewTempDir() + "/s.mkv", o));
  QVERIFY2(run.Encoder.LastErrorText().contains("ass"), qPrintable(run.Encoder.LastErrorText()));
  o.SubtitleDisable = true;  // without subtitles it converts
  const QString out = NewTempDir() + "/s.mkv";
  // The same task accepts a new output after the refusal; it need not be removed and added again.
  QVERIFY2(run.Encoder.SetOutputFile(0, out, o), qPrintable(run.Encoder.LastErrorText()));
  QVERIFY(run.StartAndWait());
  QVERIFY(run.Ends.value(0).Completed);
  QVERIFY(ProbeStream(Probe(out), "subtitle").isEmpty());
}

namespace {
// The loudest sample of a file's sound in dB, from ffmpeg's volumedetect.
double MaxVolume(const QString &file) {
  QProcess p;
  p.start("ffmpeg", {"-nostdin", "-i", file, "-af", "volumedetect", "-f", "null", "-"});
  p.waitForFinished(60000);
  // ffmpeg prints the filter's summary to its error stream, not to standard output.
  const QString err = QString::fromUtf8(p.readAllStandardError());
  const QRegularExpressionMatch m = QRegularExpression("max_volume: (-?[0-9.]+) dB").match(err);
  // With no match the result is 1e9, which fails both checks in the caller: two such values differ
  // by 0 and not by 6, and it is far above -80.
  return m.hasMatch() ? m.captured(1).toDouble() : 1e9;
}
}  // namespace

void TestEncoder::volumeOnThe256Scale() {
  const QString dir = NewTempDir();
  QList<double> levels;
  // The order fixes the indexes used below: full volume, half volume, silence.
  for (int vol : {256, 128, 0}) {
    TRun run;
    TOutputOptions o = BaseOutput();
    o.AudioVolume = vol;
    // Uncompressed sound, so no lossy codec shifts the peak being measured.
    o.AudioCodec = "pcm_s16le";
    const QString out = dir + QString("/v%1.wav").arg(vol);
    QCOMPARE(run.Encoder.AddTask(Fixture("audio.wav"), TInputOptions()), 0);
    QVERIFY2(run.Encoder.SetOutputFile(0, out, o), qPrintable(run.Encoder.LastErrorText()));
    QVERIFY(run.StartAndWait());
    levels << MaxVolume(out);
  }
  // Half the amplitude is 20 * log10(2), about 6.02 dB less, so the first two levels must lie 5.5
  // to 6.5 dB apart.
  QVERIFY2(qAbs(levels[0] - levels[1] - 6.0) < 0.5, qPrintable(QString("%1 %2").arg(levels[0]).arg(levels[1])));
  QVERIFY(levels[2] < -80);  // silence
}

QTEST_GUILESS_MAIN(TestEncoder)
#include "test_encoder.moc"
