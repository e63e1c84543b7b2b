// Real conversions of the generated clips, checked with ffprobe.
#include "FFEncoder.h"
#include "FFLogger.h"
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace TestEnv;

namespace {

TOutputOptions BaseOutput() {
  TOutputOptions o;
  o.RecordingTime = 1000000;  // keeps every case short
  return o;
}

// Runs one encoder start to its all-done notification.
struct TRun {
  TFFEncoder Encoder;
  QList<TTerminateInfo> Ends;
  QList<TProgressInfo> Progress;
  bool AllDone = false;

  TRun() {
    Encoder.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &info) {
      if (info.TaskIndex < 0) AllDone = true;
      else Ends << info;
    };
    Encoder.OnProgress = [this](TFFEncoder *, PProgressInfo info) { Progress << *info; };
    Encoder.LoadLibraries(AppDir() + "/LibAV");
  }

  bool StartAndWait(int timeoutMs = 120000) {
    Encoder.StartTask(Encoder.TaskCount());
    QElapsedTimer t;
    t.start();
    while (!AllDone && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return AllDone;
  }
};

}  // namespace

class TestEncoder : public QObject {
  Q_OBJECT
 private slots:
  void options_data();
  void options();
};

void TestEncoder::options_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("ext");
  QTest::addColumn<QString>("setup");   // field=value;...
  QTest::addColumn<QString>("expect");  // probe key=value;...

  QTest::newRow("mp4 by extension") << "video.avi" << "mp4" << ""
                                    << "format=mov,mp4,m4a,3gp,3g2,mj2;v.codec_name=h264;a.codec_name=aac";
}

namespace {
void Apply(TOutputOptions &o, const QString &setup) {
  for (const QString &pair : setup.split(';', Qt::SkipEmptyParts)) {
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
    else if (k == "t") o.RecordingTime = qint64(v.toDouble() * 1e6);
    else if (k == "vtag") o.VideoTag = v;
    else if (k == "target") o.Target = v.toInt();
    else if (k == "norm") o.TargetNorm = v.toInt();
    else if (k == "f") o.ForceFormat = v;
    else if (k == "ext") o.ExtOptions = v;
    else if (k == "vn") o.VideoDisable = true;
    else if (k == "an") o.AudioDisable = true;
    else QFAIL(qPrintable("unknown setup key " + k));
  }
}

QString ProbeValue(const QJsonObject &probe, const QString &key) {
  if (key == "format") return probe["format"].toObject()["format_name"].toString();
  if (key == "duration") return QString::number(ProbeDuration(probe), 'f', 1);
  if (key == "streams") return QString::number(probe["streams"].toArray().size());
  const QString kind = key.startsWith("v.") ? "video" : "audio";
  const QJsonValue v = ProbeStream(probe, kind)[key.mid(2)];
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
  const QString out = NewTempDir() + "/输出 文件." + ext;
  const int task = run.Encoder.AddTask(Fixture(source), TInputOptions());
  QVERIFY2(task == 0, qPrintable(run.Encoder.LastErrorText()));
  QVERIFY2(run.Encoder.SetOutputFile(task, out, o), qPrintable(run.Encoder.LastErrorText()));
  QVERIFY(run.StartAndWait());
  QCOMPARE(run.Ends.size(), 1);
  QVERIFY2(!run.Ends[0].HadError, qPrintable(run.Ends[0].ErrorText));
  QVERIFY(run.Ends[0].Completed);
  const QJsonObject probe = Probe(out);
  QVERIFY2(!probe.isEmpty(), "ffprobe cannot read the output");
  for (const QString &pair : expect.split(';', Qt::SkipEmptyParts)) {
    const QString k = pair.section('=', 0, 0), v = pair.section('=', 1);
    QCOMPARE(ProbeValue(probe, k), v);
  }
}

QTEST_GUILESS_MAIN(TestEncoder)
#include "test_encoder.moc"
