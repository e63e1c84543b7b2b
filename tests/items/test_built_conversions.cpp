// A row's values and crop as the option builder hands them to the encoder,
// converted for real: the crop is a share of the source whatever the output
// size, the source's own size becomes the cropped size, the zoom mode and
// the chosen frame rate reach the file. Sources: grey clips with a band of
// its own colour along each edge, a tenth of the picture thick.
#include "EntyMediaInfo.h"
#include "FFEncoder.h"
#include "TestEnv.h"
#include "UnitOptionBuilder.h"
#include "UnitTools.h"

#include <QJsonObject>
#include <QtTest>

using namespace TestEnv;

namespace {
// Converts small clips for real, one table row at a time, and checks the size, frame rate and
// pixel colours of the file that comes out. The row's texts fill a TMediaInfo, BuildOutputOptions
// and BuildInputOptions turn it into the two option records, and the encoder runs them as one
// task. Only when the whole run has ended is the file probed and a frame sampled, with IsColour
// naming each sampled pixel. PFTools lives from initTestCase to cleanupTestCase, around all rows.
bool IsColour(QRgb c, const QString &name) {
  const int r = qRed(c), g = qGreen(c), b = qBlue(c);
  if (name == "red") return r > 180 && g < 80 && b < 80;
  if (name == "blue") return b > 180 && r < 80 && g < 80;
  if (name == "green") return g > 180 && r < 80 && b < 80;
  if (name == "yellow") return r > 180 && g > 180 && b < 80;
  if (name == "black") return r < 40 && g < 40 && b < 40;
  // Grey takes 89 to 167 in each channel, so it cannot overlap black, which ends at 39, or the
  // colours, which need a channel above 180.
  if (name == "grey") return qAbs(r - 128) < 40 && qAbs(g - 128) < 40 && qAbs(b - 128) < 40;
  // An unknown name matches no pixel, so a misspelt colour in the table fails its row instead of
  // passing.
  return false;
}
}  // namespace

class TestBuiltConversions : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void convertsAsTheRowSays_data();
  void convertsAsTheRowSays();
};

void TestBuiltConversions::initTestCase() { PFTools = new TPFTools(); }

void TestBuiltConversions::cleanupTestCase() {
  delete PFTools;
  PFTools = nullptr;
}

void TestBuiltConversions::convertsAsTheRowSays_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("sourceSize");
  QTest::addColumn<QString>("vsize");
  QTest::addColumn<QString>("zoom");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<QString>("crop");           // top,bottom,left,right percent; empty: none
  QTest::addColumn<QString>("outSize");
  QTest::addColumn<QString>("outRate");
  QTest::addColumn<QString>("colours");        // x,y in percent = colour

  // 10% of 240 lines is 24 at the top and 24 at the bottom, which leaves 320x192. The side margins
  // are 0, so the left band stays and 2,50 is still blue.
  QTest::newRow("source size with a crop: the cropped size")
      << "bands43.mp4" << "320x240" << "ignore_me" << "stretch" << "ignore_me" << "10,10,0,0" << "320x192" << "25/1"
      << "50,2=grey 50,97=grey 2,50=blue";
  // The margins are 32 columns and 24 lines, taken from the 320x240 source and not from the
  // 160x120 output. All four bands go, so each edge point is grey.
  QTest::newRow("crop of the source at a smaller size, chosen rate")
      << "bands43.mp4" << "320x240" << "160x120" << "stretch" << "15" << "10,10,10,10" << "160x120" << "15/1"
      << "50,2=grey 50,97=grey 2,50=grey 97,50=grey";
  QTest::newRow("16:9 letterboxed, the source's rate")
      << "bands169.mp4" << "320x180" << "320x240" << "letterbox" << "ignore_me" << "" << "320x240" << "25/1"
      << "50,4=black 50,16=red 50,50=grey";
  // Filling 240 lines scales the picture to about 427x240, and some 53 columns are cut from each
  // side. The side bands are only about 43 wide, so they vanish while the top band stays.
  QTest::newRow("16:9 crop-filled: the side bands go")
      << "bands169.mp4" << "320x180" << "320x240" << "crop" << "ignore_me" << "" << "320x240" << "25/1"
      << "50,2=red 2,50=grey";
  // The rotated clip as the probe sizes it (upright 240x320, yellow band on
  // top, red on the left): the margins are cut from the upright picture.
  QTest::newRow("rotated, top crop: the upright top band goes")
      << "bandsrotated.mp4" << "240x320" << "ignore_me" << "stretch" << "ignore_me" << "10,0,0,0" << "240x288" << "25/1"
      << "50,2=grey 50,97=blue 2,50=red 97,50=green";
  QTest::newRow("rotated, left crop at a smaller size: the upright left band goes")
      << "bandsrotated.mp4" << "240x320" << "120x160" << "stretch" << "ignore_me" << "0,0,10,0" << "120x160" << "25/1"
      << "50,2=yellow 50,97=blue 2,50=grey 97,50=green";
}

void TestBuiltConversions::convertsAsTheRowSays() {
  QFETCH(QString, source);
  QFETCH(QString, crop);
  TProfile profile;
  profile.Name = QStringLiteral("MP4");
  // A profile without video entries makes the builder switch video off, so one entry is needed
  // even though its fields stay at their defaults.
  profile.VideoCodecs.push_back(std::make_unique<TVideoCodc>());
  TMediaInfo item;
  item.FileName = source;
  item.Profile = &profile;
  item.VideoCodc = profile.VideoCodecs[0].get();
  item.OutExt = QStringLiteral("mp4");
  item.VCodec = QStringLiteral("libx264");
  item.VBitrate = QStringLiteral("500K");
  item.ACodec = QStringLiteral("aac");
  item.ABitrate = QStringLiteral("64K");
  item.AVolume = 100;
  QFETCH(QString, sourceSize);
  QFETCH(QString, vsize);
  QFETCH(QString, zoom);
  QFETCH(QString, rate);
  item.SourceSize = sourceSize;
  item.VSize = vsize;
  item.VZoom = zoom;
  item.VFrameRate = rate;
  // An empty cell leaves CropEft null, so the builder sees an item without any crop effect.
  if (!crop.isEmpty()) {
    const QStringList m = crop.split(',');
    item.CropEft = std::make_unique<TCropEft>();
    item.CropEft->Enabled = true;
    item.CropEft->Top = m[0].toDouble();
    item.CropEft->Bottom = m[1].toDouble();
    item.CropEft->Left = m[2].toDouble();
    item.CropEft->Right = m[3].toDouble();
  }
  TOutputBuildContext context;
  context.OutputFolder = NewTempDir();
  const TOutputOptions output = BuildOutputOptions(item, context);
  const TInputOptions input = BuildInputOptions(item, Fixture(source));

  TFFEncoder encoder;
  QVERIFY(encoder.LoadLibraries(AppDir() + "/LibAV"));
  bool allDone = false, completed = false;
  QString error;
  encoder.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &info) {
    // A negative TaskIndex reports the end of the whole run. Other calls carry a task's own
    // result, so completed and error are set only from those.
    if (info.TaskIndex < 0) allDone = true;
    else completed = info.Completed, error = info.ErrorText;
  };
  const int task = encoder.AddTask(input.InputFile, input);
  QVERIFY2(task >= 0, qPrintable(encoder.LastErrorText()));
  QVERIFY2(encoder.SetOutputFile(task, output.OutputFile, output), qPrintable(encoder.LastErrorText()));
  encoder.StartTask(1);
  // The wait keeps the event loop running and looks for the end of the run, so the file is not
  // read while the encoder may still be writing it.
  QTRY_VERIFY_WITH_TIMEOUT(allDone, 120000);
  QVERIFY2(completed, qPrintable(error));

  const QJsonObject video = ProbeStream(Probe(output.OutputFile), "video");
  QTEST(QStringLiteral("%1x%2").arg(video["width"].toInt()).arg(video["height"].toInt()), "outSize");
  QTEST(video["r_frame_rate"].toString(), "outRate");
  const QImage frame = GrabFrame(output.OutputFile, 1.0);
  QVERIFY(!frame.isNull());
  QFETCH(QString, colours);
  for (const QString &point : colours.split(' ')) {
    const QStringList at = point.section('=', 0, 0).split(',');
    const QString expected = point.section('=', 1);
    // Turns a percentage into a pixel: 97 of a 320-wide frame is column 310. 100 would give 320,
    // one past the edge, and qMin pulls it back to 319.
    const int x = qMin(frame.width() - 1, int(at[0].toDouble() * frame.width() / 100));
    const int y = qMin(frame.height() - 1, int(at[1].toDouble() * frame.height() / 100));
    QVERIFY2(IsColour(frame.pixel(x, y), expected),
             qPrintable(QStringLiteral("%1: %2").arg(point, QString::number(frame.pixel(x, y), 16))));
  }
}

QTEST_MAIN(TestBuiltConversions)
#include "test_built_conversions.moc"
