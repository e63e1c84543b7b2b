// A long source converted in pieces side by side and joined into one file:
// the same stream as one encoder writes (frames, duration, sound, quality,
// size), valid to the decoder and to the level's buffer, and one task to
// the user (pause, stop, a full disk).
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FFPieceJoin.h"
#include "SmallDisk.h"
#include "TestEnv.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using namespace TestEnv;

namespace {

// The rate and buffer every conversion here keeps to.
constexpr int MaxRate = 400000, BufferBits = 400000;

struct TRun {
  TFFEncoder Encoder;
  TFFLogger Logger;
  QList<TTerminateInfo> Ends;
  QList<TProgressInfo> Progress;
  QStringList Log;
  bool AllDone = false;

  // cores 0: no limit, so one piece; else a task alone gets pieces for the idle cores.
  explicit TRun(int cores) {
    Encoder.LoadLibraries(AppDir() + "/LibAV");
    Encoder.SetProgressInterval(100);
    Encoder.SetBudget(TFFBudget{0, cores});
    Encoder.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &info) {
      if (info.TaskIndex < 0) AllDone = true;
      else Ends << info;
    };
    Encoder.OnProgress = [this](TFFEncoder *, PProgressInfo info) { Progress << *info; };
    Logger.OnLog = [this](TFFLogger *, qint64, int, const QString &m) { Log << m; };
  }
  void Add(const QString &input, const QString &out, const TOutputOptions &o) {
    const int t = Encoder.AddTask(input, TInputOptions());
    QVERIFY2(t >= 0, qPrintable(Encoder.LastErrorText()));
    QVERIFY2(Encoder.SetOutputFile(t, out, o), qPrintable(Encoder.LastErrorText()));
  }
  void Start() { Encoder.StartTask(Encoder.TaskCount()); }
  bool WaitDone(int ms = 240000) {
    QElapsedTimer t;
    t.start();
    while (!AllDone && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return AllDone;
  }
  bool WaitProgress(int64_t doneUs, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (LastDone() < doneUs && !AllDone && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return LastDone() >= doneUs;
  }
  int64_t LastDone() const { return Progress.isEmpty() ? 0 : Progress.last().DoneTime; }
  void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
};

TOutputOptions H264(const QString &size = QString(), int maxRate = MaxRate, int bufferBits = BufferBits) {
  TOutputOptions o;
  o.VideoCodec = "libx264";
  o.VideoBitrate = 200000;
  o.VideoMaxRate = maxRate;
  o.VideoBufferSize = bufferBits;
  o.VideoFrameSize = size;
  o.AudioCodec = "aac";
  o.AudioBitrate = 96000;
  return o;
}

QString Run(const QString &program, const QStringList &args, int *exitCode = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  p.waitForFinished(300000);
  if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAll());
}

// Each encoder instance leaves x264's settings message at the start of its stream.
int EncoderStarts(const QString &file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return int(f.readAll().count("x264 - core"));
}

// The pictures the file's index states, or, where it states none (Matroska), those read.
int VideoFrames(const QString &file) {
  const int stated = ProbeStream(Probe(file), "video").value("nb_frames").toString().toInt();
  if (stated > 0) return stated;
  return Run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                         "stream=nb_read_packets", "-of", "csv=p=0", file})
      .trimmed()
      .toInt();
}

double VideoDuration(const QString &file) {
  return ProbeStream(Probe(file), "video").value("duration").toString().toDouble();
}

QString AudioHash(const QString &file) {
  return Run("ffmpeg", {"-v", "error", "-nostdin", "-i", file, "-map", "0:a", "-c", "copy", "-f", "streamhash", "-hash",
                        "sha256", "-"});
}

double Ssim(const QString &file, const QString &source) {
  const QString text = Run("ffmpeg", {"-nostdin", "-i", file, "-i", source, "-lavfi", "ssim", "-f", "null", "-"});
  const QRegularExpressionMatch m = QRegularExpression("All:([0-9.]+)").match(text);
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The least SSIM of a picture against the source's picture of its time.
double LeastPictureSsim(const QString &file, const QString &source) {
  const QString text = Run("ffmpeg", {"-v", "error", "-nostdin", "-i", file, "-i", source, "-lavfi", "ssim=stats_file=-",
                                      "-f", "null", "-"});
  double least = 2;
  for (const QRegularExpressionMatch &m : QRegularExpression(" All:([0-9.]+)").globalMatch(text))
    least = std::min(least, m.captured(1).toDouble());
  return least > 1 ? -1 : least;
}

bool DecodesStrictly(const QString &file) {
  int code = -1;
  const QString errors = Run("ffmpeg", {"-v", "error", "-nostdin", "-xerror", "-i", file, "-f", "null", "-"}, &code);
  return code == 0 && errors.trimmed().isEmpty();
}

// The decoder's buffer under the picture stream, as the level's rules see
// it: filled at most at the rate up to its size (nine tenths full at the
// start, as the encoder assumes), emptied by each picture at its decoding
// time. The packets come in decoding order; the n-th is decoded at the n-th
// earliest presentation time (a constant delay before its decoding time),
// so that a Matroska file, which stores presentation times only, is
// measured as an MP4 one is. Returns the least fullness in bits; below 0
// the buffer underflowed.
double LeastBufferFullness(const QString &file, double rate, double size) {
  AVFormatContext *in = nullptr;
  if (avformat_open_input(&in, QFile::encodeName(file).constData(), nullptr, nullptr) < 0) return -1e9;
  avformat_find_stream_info(in, nullptr);
  const int video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  std::vector<double> times, bits;
  AVPacket *packet = av_packet_alloc();
  while (video >= 0 && av_read_frame(in, packet) >= 0) {
    if (packet->stream_index == video && packet->pts != AV_NOPTS_VALUE) {
      times.push_back(packet->pts * av_q2d(in->streams[video]->time_base));
      bits.push_back(8.0 * packet->size);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&in);
  if (times.empty()) return -1e9;
  std::sort(times.begin(), times.end());
  double fullness = 0.9 * size, least = fullness;
  for (size_t i = 0; i < times.size(); ++i) {
    if (i > 0) fullness = std::min(size, fullness + rate * (times[i] - times[i - 1]));
    fullness -= bits[i];
    least = std::min(least, fullness);
  }
  return least;
}

QStringList FilesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

}  // namespace

class TestPieces : public QObject {
  Q_OBJECT
 private slots:
  void piecesJoinIntoTheOnePieceStream();
  void bufferIsMeasuredFromThePackets_data();
  void bufferIsMeasuredFromThePackets();
  void tightBufferIsKept_data();
  void tightBufferIsKept();
  void hooksNumberPicturesOverTheWholeTask();
  void openGopsJoinWithEveryFrame();
  void sparseKeyframesStayOnePiece();
  void pauseReachesEveryPiece();
  void stopKeepsWhatWasConverted();
  void fullDiskFailsThePiecedTask();
  void cutOffSourceIsIncomplete_data();
  void cutOffSourceIsIncomplete();
};

void TestPieces::piecesJoinIntoTheOnePieceStream() {
  const QString source = Fixture("pieces.mp4");
  const QString dir = NewTempDir();
  const QString one = dir + "/one.mp4", pieced = dir + "/pieced.mp4";
  QStringList piecedLog;
  {
    TRun r(0);
    r.Add(source, one, H264());
    r.Start();
    QVERIFY(r.WaitDone());
    QVERIFY2(r.Ends.value(0).Completed, qPrintable(r.Ends.value(0).ErrorText));
  }
  {
    TRun r(6);  // three pieces of 8 s
    r.Add(source, pieced, H264());
    r.Start();
    QVERIFY(r.WaitDone());
    QVERIFY2(r.Ends.value(0).Completed, qPrintable(r.Ends.value(0).ErrorText));
    QCOMPARE(r.Ends.value(0).OutputFile, pieced);
    QVERIFY(!r.Progress.isEmpty());
    QCOMPARE(r.Progress.last().DoneTime, r.Progress.last().TotalTime);
    piecedLog = r.Log;
  }
  QCOMPARE(EncoderStarts(one), 1);
  QCOMPARE(EncoderStarts(pieced), 3);
  QVERIFY(piecedLog.contains("Task 0: the picture is converted in 3 pieces side by side."));
  QCOMPARE(FilesIn(dir), QStringList({"one.mp4", "pieced.mp4"}));
  QCOMPARE(VideoFrames(pieced), 600);
  QCOMPARE(VideoFrames(pieced), VideoFrames(one));
  QVERIFY(qAbs(VideoDuration(pieced) - VideoDuration(one)) < 0.001);
  QVERIFY(!AudioHash(one).isEmpty());
  QCOMPARE(AudioHash(pieced), AudioHash(one));
  QVERIFY(DecodesStrictly(pieced));
  const double ssimOne = Ssim(one, source), ssimPieced = Ssim(pieced, source);
  QVERIFY2(ssimOne > 0.5 && qAbs(ssimPieced - ssimOne) <= 0.002,
           qPrintable(QString("SSIM %1 in pieces, %2 in one").arg(ssimPieced).arg(ssimOne)));
  const double sizeRatio = double(QFileInfo(pieced).size()) / double(QFileInfo(one).size());
  QVERIFY2(qAbs(sizeRatio - 1) <= 0.03, qPrintable(QString("size ratio %1").arg(sizeRatio)));
  QVERIFY2(LeastBufferFullness(one, MaxRate, BufferBits) >= 0, "the one-piece stream underflows the buffer");
  const double least = LeastBufferFullness(pieced, MaxRate, BufferBits);
  qInfo("SSIM %.4f in pieces, %.4f in one; size ratio %.4f; least buffer fullness %.0f of %d bits", ssimPieced, ssimOne,
        sizeRatio, least, BufferBits);
  QVERIFY2(least >= 0, qPrintable(QString("the joined stream underflows the buffer by %1 bits").arg(-least)));
}

// The check the joined file passes before it gets its name reads the
// written file's packets, so it measures a Matroska file (presentation
// times only, no index of every picture) as it does an MP4 one. The source
// (about 2 Mb/s) keeps to a buffer filled at 8 Mb/s and runs one filled at
// 1 Mb/s dry, in either container.
void TestPieces::bufferIsMeasuredFromThePackets_data() {
  QTest::addColumn<QString>("container");
  QTest::addColumn<int>("rate");
  QTest::addColumn<bool>("keeps");
  QTest::newRow("MP4 within its buffer") << "mp4" << 8000000 << true;
  QTest::newRow("MP4 above its rate") << "mp4" << 1000000 << false;
  QTest::newRow("MKV within its buffer") << "mkv" << 8000000 << true;
  QTest::newRow("MKV above its rate") << "mkv" << 1000000 << false;
}

void TestPieces::bufferIsMeasuredFromThePackets() {
  QFETCH(QString, container);
  QFETCH(int, rate);
  QString file = Fixture("pieces.mp4");
  if (container != "mp4") {
    file = NewTempDir() + "/pieces." + container;
    int code = -1;
    Run("ffmpeg", {"-v", "error", "-nostdin", "-i", Fixture("pieces.mp4"), "-map", "0", "-c", "copy", file}, &code);
    QCOMPARE(code, 0);
  }
  QTEST(ff::KeepsDecoderBuffer(file, rate, rate), "keeps");
}

// At the buffer's rate with a small buffer a piece may end with the buffer
// emptier than the next one assumes: the joined file is measured from its
// packets and, where it would run the buffer dry, converted again in one
// piece, in MP4 as in Matroska.
void TestPieces::tightBufferIsKept_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("MP4") << "tight.mp4";
  QTest::newRow("MKV") << "tight.mkv";
}

void TestPieces::tightBufferIsKept() {
  QFETCH(QString, name);
  const QString out = NewTempDir() + "/" + name;
  TRun r(6);
  r.Add(Fixture("pieces.mp4"), out, H264(QString(), 200000, 100000));
  r.Start();
  QVERIFY(r.WaitDone());
  QVERIFY2(r.Ends.value(0).Completed, qPrintable(r.Ends.value(0).ErrorText));
  QCOMPARE(VideoFrames(out), 600);
  QVERIFY(DecodesStrictly(out));
  const double least = LeastBufferFullness(out, 200000, 100000);
  qInfo("%d encoder starts; least buffer fullness %.0f of 100000 bits", EncoderStarts(out), least);
  QVERIFY2(least >= 0, qPrintable(QString("the stream underflows the buffer by %1 bits").arg(-least)));
}

// Each piece hands its pictures to the hooks under their numbers in the
// whole task: every number once, input and output alike.
void TestPieces::hooksNumberPicturesOverTheWholeTask() {
  const QString out = NewTempDir() + "/hooked.mp4";
  TRun r(6);
  QMutex lock;
  QList<int> inputs, outputs;
  r.Encoder.OnVideoInputHook = [&](TFFEncoder *, PHookInfo info) {
    QMutexLocker guard(&lock);
    inputs << info->FrameNo;
  };
  r.Encoder.OnVideoOutputHook = [&](TFFEncoder *, PHookInfo info) {
    QMutexLocker guard(&lock);
    outputs << info->FrameNo;
  };
  TOutputOptions o = H264();
  o.VideoInputHook = o.VideoOutputHook = true;
  r.Add(Fixture("pieces.mp4"), out, o);
  r.Start();
  QVERIFY(r.WaitDone());
  QVERIFY2(r.Ends.value(0).Completed, qPrintable(r.Ends.value(0).ErrorText));
  QCOMPARE(EncoderStarts(out), 3);
  QList<int> all;
  for (int n = 1; n <= 600; ++n) all << n;
  std::sort(inputs.begin(), inputs.end());
  std::sort(outputs.begin(), outputs.end());
  QCOMPARE(outputs, all);
  QCOMPARE(inputs, all);
}

// A source whose keyframes open groups that B-frames before them in time
// refer across: each piece starts at such a keyframe, the pictures shown
// before it stay the piece before's, and none is lost, doubled or damaged.
void TestPieces::openGopsJoinWithEveryFrame() {
  const QString source = Fixture("opengop.mp4");
  const QString dir = NewTempDir();
  const QString one = dir + "/one.mp4", pieced = dir + "/pieced.mp4";
  // At a rate that keeps every picture close to the source's, so that one
  // shown at the wrong time or decoded from a missing reference stands out.
  TOutputOptions o = H264(QString(), 6000000, 6000000);
  o.VideoBitrate = 3000000;
  for (const auto &[cores, out] : {std::pair<int, QString>{0, one}, {6, pieced}}) {
    TRun r(cores);
    r.Add(source, out, o);
    r.Start();
    QVERIFY(r.WaitDone());
    QVERIFY2(r.Ends.value(0).Completed, qPrintable(r.Ends.value(0).ErrorText));
  }
  QCOMPARE(EncoderStarts(one), 1);
  QCOMPARE(EncoderStarts(pieced), 2);
  QCOMPARE(VideoFrames(pieced), 250);
  QCOMPARE(VideoFrames(pieced), VideoFrames(one));
  QVERIFY(qAbs(VideoDuration(pieced) - VideoDuration(one)) < 0.001);
  QVERIFY(DecodesStrictly(pieced));
  const double ssimOne = Ssim(one, source), ssimPieced = Ssim(pieced, source);
  const double leastOne = LeastPictureSsim(one, source), leastPieced = LeastPictureSsim(pieced, source);
  qInfo("SSIM %.4f in pieces, %.4f in one; least of a picture %.4f in pieces, %.4f in one", ssimPieced, ssimOne,
        leastPieced, leastOne);
  QVERIFY2(ssimOne > 0.5 && qAbs(ssimPieced - ssimOne) <= 0.002,
           qPrintable(QString("SSIM %1 in pieces, %2 in one").arg(ssimPieced).arg(ssimOne)));
  QVERIFY2(leastOne > 0.5 && leastPieced >= leastOne - 0.02,
           qPrintable(QString("least SSIM of a picture %1 in pieces, %2 in one").arg(leastPieced).arg(leastOne)));
}

void TestPieces::sparseKeyframesStayOnePiece() {
  const QString out = NewTempDir() + "/sparse.mp4";
  TRun r(6);
  r.Add(Fixture("sparsekeys.mp4"), out, H264());
  r.Start();
  QVERIFY(r.WaitDone());
  QVERIFY(r.Ends.value(0).Completed);
  QCOMPARE(EncoderStarts(out), 1);
  QCOMPARE(VideoFrames(out), 600);
}

// Pictures made larger than the source, so that the conversion lasts long
// enough to act on while it runs.
void TestPieces::pauseReachesEveryPiece() {
  const QString dir = NewTempDir();
  const QString out = dir + "/paused.mp4";
  TRun r(6);
  r.Add(Fixture("pieces.mp4"), out, H264("1280x960"));
  r.Start();
  QVERIFY(r.WaitProgress(500000));
  r.Encoder.Pause();
  r.Spin(500);  // what was in flight arrives
  auto sizes = [&dir] {
    QStringList s;
    for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) s << f.fileName() + " " + QString::number(f.size());
    return s;
  };
  const QStringList before = sizes();
  const int64_t done = r.LastDone();
  QVERIFY2(before.size() == 3, qPrintable(before.join(", ")));  // the task's file and two pieces' files
  r.Spin(1500);
  QCOMPARE(sizes(), before);
  QCOMPARE(r.LastDone(), done);
  QVERIFY(!r.AllDone);
  r.Encoder.Resume();
  QVERIFY(r.WaitDone());
  QVERIFY2(r.Ends.value(0).Completed, qPrintable(r.Ends.value(0).ErrorText));
  QCOMPARE(FilesIn(dir), QStringList{"paused.mp4"});
  QCOMPARE(VideoFrames(out), 600);
  QVERIFY(DecodesStrictly(out));
}

void TestPieces::stopKeepsWhatWasConverted() {
  const QString dir = NewTempDir();
  const QString out = dir + "/stopped.mp4";
  TRun r(6);
  r.Add(Fixture("pieces.mp4"), out, H264("1280x960"));
  r.Start();
  // Well into the first piece (its share of the progress is a third).
  QVERIFY(r.WaitProgress(6000000));
  r.Encoder.Stop(true);
  QVERIFY(r.WaitDone());
  QCOMPARE(r.Ends.size(), 1);
  QVERIFY(!r.Ends[0].Completed && !r.Ends[0].HadError);
  // The stopped task keeps its picture from the start on, closed properly; the pieces' files are gone.
  QCOMPARE(FilesIn(dir), QStringList{"stopped.mp4"});
  QVERIFY(DecodesStrictly(out));
  const int frames = VideoFrames(out);
  QVERIFY2(frames > 0 && frames < 600, qPrintable(QString::number(frames)));
}

void TestPieces::fullDiskFailsThePiecedTask() {
  TSmallDisk disk(100);
  if (!disk.Available()) QSKIP(qPrintable(disk.SkipReason()));
  const QString out = disk.Folder() + "/full.mp4";
  TRun r(6);
  r.Add(Fixture("pieces.mp4"), out, H264("1280x960"));
  r.Start();
  QVERIFY(r.WaitDone());
  QCOMPARE(r.Ends.size(), 1);
  QVERIFY(r.Ends[0].HadError && !r.Ends[0].Completed);
  QVERIFY2(r.Ends[0].ErrorText.contains("No space left on device"), qPrintable(r.Ends[0].ErrorText));
  QVERIFY(r.Ends[0].OutputFile.isEmpty());
  QCOMPARE(FilesIn(disk.Folder()), QStringList());
}

// A long download cut off after 80 %: the file states 24 s, its data end
// near 19 s, inside the last of three pieces. In pieces as in one, the task
// completes with what there was and says so.
void TestPieces::cutOffSourceIsIncomplete_data() {
  QTest::addColumn<int>("cores");
  QTest::addColumn<bool>("pieced");
  QTest::newRow("one piece") << 0 << false;
  QTest::newRow("in pieces") << 6 << true;
}

void TestPieces::cutOffSourceIsIncomplete() {
  QFETCH(int, cores);
  const QString dir = NewTempDir();
  const QString out = dir + "/cut.mp4";
  TRun r(cores);
  r.Add(Fixture("piecescut.mp4"), out, H264());
  r.Start();
  QVERIFY(r.WaitDone());
  QCOMPARE(r.Ends.size(), 1);
  const TTerminateInfo &end = r.Ends[0];
  QVERIFY2(end.Completed && !end.HadError, qPrintable(end.ErrorText));
  const QRegularExpressionMatch m =
      QRegularExpression(QString::fromUtf8("^转换不完整: 源文件只有 ([0-9.]+) 秒 / 24 秒$")).match(end.Incomplete);
  QVERIFY2(m.hasMatch(), qPrintable(end.Incomplete));
  const double had = m.captured(1).toDouble();
  QVERIFY2(had > 16 && had < 22, qPrintable(end.Incomplete));
  QVERIFY2(qAbs(VideoDuration(out) - had) < 1, qPrintable(QString::number(VideoDuration(out))));
  QFETCH(bool, pieced);
  QCOMPARE(EncoderStarts(out) > 1, pieced);
  QCOMPARE(FilesIn(dir), QStringList{"cut.mp4"});
  QVERIFY(DecodesStrictly(out));
}

QTEST_MAIN(TestPieces)
#include "test_pieces.moc"
