// The shape of converted pictures: the geometry rules on their own, then real
// conversions of clips with a coloured band along each edge (top red, bottom
// green, left blue, right yellow, grey inside), checked with ffprobe and by
// the colours of decoded pixels: which bands remain, where black bars are.
#include "FFEncoder.h"
#include "FFVideoGeometry.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>
#include <QRegularExpression>
#include <QRect>

using namespace TestEnv;
using namespace ff;

namespace {

// Holds one encoder for one conversion. AllDone and Ends are not reset, so each conversion takes a
// new TRun; a second Convert() on the same object would find AllDone already set and stop waiting
// at once.
struct TRun {
  TFFEncoder Encoder;
  QList<TTerminateInfo> Ends;
  bool AllDone = false;
  TRun() {
    // A negative TaskIndex reports the end of the whole run, other values the end of a single
    // task. The handler keeps the object's address, so a TRun has to stay where it was built.
    Encoder.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &info) {
      if (info.TaskIndex < 0) AllDone = true;
      else Ends << info;
    };
    Encoder.LoadLibraries(AppDir() + "/LibAV");
  }
  // Adds the source as a task, gives it its output, starts it and waits for the run to end. On
  // false, error holds the encoder's last error text, the task's own, or "no end" when no task
  // reported back.
  bool Convert(const QString &source, const QString &out, const TOutputOptions &o, QString &error) {
    const int t = Encoder.AddTask(Fixture(source), TInputOptions());
    if (t < 0 || !Encoder.SetOutputFile(t, out, o)) {
      error = Encoder.LastErrorText();
      return false;
    }
    Encoder.StartTask(Encoder.TaskCount());
    // Waiting goes through the event loop in passes of up to 50 ms, so events queued for this
    // thread are still handled. The 120 s limit lets a conversion that hangs fail the test.
    QElapsedTimer timer;
    timer.start();
    while (!AllDone && timer.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Success takes exactly one reported end, and that one completed. Ends is tested for being
    // empty first because Ends[0] needs an element.
    if (Ends.size() != 1 || !Ends[0].Completed) {
      error = Ends.isEmpty() ? QStringLiteral("no end") : Ends[0].ErrorText;
      return false;
    }
    return true;
  }
};

// The nearest of the colours the clips are made of.
QString ColourName(QRgb c) {
  // Lossy coding shifts the colours, so pixels are matched to the nearest entry and not compared
  // exactly. (200,30,40) lies 5525 from red, 22532 from grey and 42500 from black, so it is called
  // red.
  static const QList<QPair<QString, QRgb>> names = {
      {"red", qRgb(255, 0, 0)},    {"green", qRgb(0, 255, 0)}, {"blue", qRgb(0, 0, 255)},
      {"yellow", qRgb(255, 255, 0)}, {"grey", qRgb(128, 128, 128)}, {"black", qRgb(0, 0, 0)}};
  QString best;
  // The largest possible distance is 3 * 255 * 255 = 195075, which fits an int and is below this
  // start value, so the first entry is taken and a name is found for any pixel.
  int bestDistance = INT_MAX;
  for (const auto &[name, rgb] : names) {
    const int dr = qRed(c) - qRed(rgb), dg = qGreen(c) - qGreen(rgb), db = qBlue(c) - qBlue(rgb);
    const int d = dr * dr + dg * dg + db * db;
    // With a strict comparison the earlier entry in the table wins a tie.
    if (d < bestDistance) bestDistance = d, best = name;
  }
  return best;
}

// "x,y=colour" points in percent of the picture, separated by blanks.
void CheckColours(const QImage &frame, const QString &points) {
  // A failing QVERIFY2 returns from this helper only, not from the test that called it. Checks
  // placed after the call would still run, which is why conversions() calls it last.
  for (const QString &point : points.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QStringList where = point.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
    const QString expected = point.section(QLatin1Char('='), 1);
    // Percentages are cut down to whole pixels: 2 % of 640 is 12, 98 % is 627. 100 % would give
    // the width itself, one past the last column, so the result is held within the picture.
    const int x = qBound(0, int(where[0].toDouble() * frame.width() / 100), frame.width() - 1);
    const int y = qBound(0, int(where[1].toDouble() * frame.height() / 100), frame.height() - 1);
    const QString found = ColourName(frame.pixel(x, y));
    QVERIFY2(found == expected, qPrintable(QStringLiteral("at %1 (%2,%3): %4, expected %5")
                                               .arg(point).arg(x).arg(y).arg(found, expected)));
  }
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot named like another plus "_data" fills that
// one's table, so the two names must change together. The geometry and rotation tests call the
// rules directly; the others go through the encoder.
class TestPictureShape : public QObject {
  Q_OBJECT
 private slots:
  void geometry_data();
  void geometry();
  void rotationFromMatrix();
  void conversions_data();
  void conversions();
  void unknownZoomIsRefused();
};

// Each row gives its values in the order of the columns, with the same types. The expected pixel
// shape follows from display shape * height / width. The expected filters run in a fixed order:
// turn, cut by the crop values, scale, then pad or cut to the frame, and setsar last.
void TestPictureShape::geometry_data() {
  QTest::addColumn<QString>("source");   // WxH[:sarN/sarD][@rotation]
  QTest::addColumn<QString>("crop");     // top,bottom,left,right pixels of the upright picture
  QTest::addColumn<QString>("request");  // WxH, "source" or empty
  QTest::addColumn<QString>("zoom");
  QTest::addColumn<QString>("size");     // expected WxH
  QTest::addColumn<QString>("sar");
  QTest::addColumn<QString>("filters");

  QTest::newRow("no size: the source's") << "320x240" << "0,0,0,0" << "" << "" << "320x240" << "1/1" << "setsar=1/1";
  // 4:3 shown on 640x360 needs pixels of (4 * 360) / (3 * 640) = 3/4.
  QTest::newRow("stretch keeps the display shape") << "320x240" << "0,0,0,0" << "640x360" << "stretch" << "640x360"
                                                  << "3/4" << "scale=640:360,setsar=3/4";
  // After "=": the display shapes the output may have (a set aspect, a disc's two).
  QTest::newRow("stretch to a set display shape") << "320x240" << "0,0,0,0" << "640x360=16:9" << "stretch" << "640x360"
                                                  << "1/1" << "scale=640:360,setsar=1/1";
  // The frame counts by its display shape, not its pixel counts: 640x480 shown 16:9 has pixels of
  // (16 * 480) / (9 * 640) = 4/3, and a 16:9 source fills it.
  QTest::newRow("16:9 letterboxed into a 4:3 frame shown 16:9: no bars")
      << "1280x720" << "0,0,0,0" << "640x480=16:9" << "letterbox" << "640x480" << "4/3" << "scale=640:480,setsar=4/3";
  // Of the two shapes offered, the one matching the source is taken: (16 * 576) / (9 * 720) =
  // 64/45. The next row offers the same pair and gets 4:3.
  QTest::newRow("16:9 on a disc: 16:9 pixels") << "1280x720" << "0,0,0,0" << "720x576=4:3|16:9" << "letterbox"
                                               << "720x576" << "64/45" << "scale=720:576,setsar=64/45";
  QTest::newRow("4:3 on a disc: 4:3 pixels") << "320x240" << "0,0,0,0" << "720x480=4:3|16:9" << "letterbox" << "720x480"
                                             << "8/9" << "scale=720:480,setsar=8/9";
  // With 12/11 pixels the 352 columns are as wide as 384 square ones. A 16:9 picture is then 384 *
  // 9 / 16 = 216 rows high, leaving (288 - 216) / 2 = 36 above it.
  QTest::newRow("16:9 on a 4:3 disc: bars in display space")
      << "1280x720" << "0,0,0,0" << "352x288=4:3" << "letterbox" << "352x288" << "12/11"
      << "scale=352:216,pad=w=352:h=288:x=0:y=36:color=black,setsar=12/11";
  QTest::newRow("anamorphic 16:9 stretched keeps its shape")
      << "720x576:64/45" << "0,0,0,0" << "640x360" << "stretch" << "640x360" << "1/1" << "scale=640:360,setsar=1/1";
  // Upright the clip is 1080x1920, so 720 rows call for 405 columns, which become the even 406.
  // The left bar would be (1280 - 406) / 2 = 437 and becomes the even 436.
  QTest::newRow("upright phone clip letterboxed into 16:9")
      << "1920x1080@90" << "0,0,0,0" << "1280x720" << "letterbox" << "1280x720" << "1/1"
      << "transpose=clock,scale=406:720,pad=w=1280:h=720:x=436:y=0:color=black,setsar=1/1";
  QTest::newRow("letterbox 4:3 in 16:9") << "320x240" << "0,0,0,0" << "640x360" << "letterbox" << "640x360" << "1/1"
                                         << "scale=480:360,pad=w=640:h=360:x=80:y=0:color=black,setsar=1/1";
  QTest::newRow("letterbox 16:9 in 4:3") << "320x180" << "0,0,0,0" << "320x240" << "letterbox" << "320x240" << "1/1"
                                         << "scale=320:180,pad=w=320:h=240:x=0:y=30:color=black,setsar=1/1";
  QTest::newRow("letterbox same shape: no bars") << "320x240" << "0,0,0,0" << "160x120" << "letterbox" << "160x120"
                                                 << "1/1" << "scale=160:120,setsar=1/1";
  QTest::newRow("crop-fill 4:3 in 16:9") << "320x240" << "0,0,0,0" << "640x360" << "crop" << "640x360" << "1/1"
                                         << "scale=640:480,crop=w=640:h=360:x=0:y=60:exact=1,setsar=1/1";
  // 240 rows of 16:9 are 426.67 columns wide, made 426. The cut starts at (426 - 320) / 2 = 53,
  // brought down to the even 52.
  QTest::newRow("crop-fill 16:9 in 4:3") << "320x180" << "0,0,0,0" << "320x240" << "crop" << "320x240" << "1/1"
                                         << "scale=426:240,crop=w=320:h=240:x=52:y=0:exact=1,setsar=1/1";
  // Asking for the source's size with a crop gives what the crop leaves, 1080 - 216 = 864 rows,
  // and not the old size scaled back up.
  QTest::newRow("crop then source size") << "1920x1080" << "108,108,0,0" << "source" << "" << "1920x864" << "1/1"
                                         << "crop=w=1920:h=864:x=0:y=108:exact=1,setsar=1/1";
  QTest::newRow("crop then letterbox by the cropped shape")
      << "640x480" << "0,0,80,80" << "640x480" << "letterbox" << "640x480" << "1/1"
      << "crop=w=480:h=480:x=80:y=0:exact=1,scale=480:480,pad=w=640:h=480:x=80:y=0:color=black,setsar=1/1";
  // The odd column and row are cut off, not scaled away, so the remaining pixels are not
  // resampled.
  QTest::newRow("odd source size becomes even") << "321x241" << "0,0,0,0" << "source" << "" << "320x240" << "1/1"
                                                << "crop=w=320:h=240:x=0:y=0:exact=1,setsar=1/1";
  QTest::newRow("anamorphic keeps its pixels at its own size")
      << "240x240:4/3" << "0,0,0,0" << "source" << "" << "240x240" << "4/3" << "setsar=4/3";
  QTest::newRow("anamorphic letterboxed by its display shape")
      << "240x240:4/3" << "0,0,0,0" << "640x360" << "letterbox" << "640x360" << "1/1"
      << "scale=480:360,pad=w=640:h=360:x=80:y=0:color=black,setsar=1/1";
  // The size handed in is the stored 320x240; the result has its sides swapped by the turn.
  QTest::newRow("quarter turn, source size") << "320x240@90" << "0,0,0,0" << "source" << "" << "240x320" << "1/1"
                                             << "transpose=clock,setsar=1/1";
  QTest::newRow("quarter turn back, letterbox") << "320x240@270" << "0,0,0,0" << "320x240" << "letterbox" << "320x240"
                                                << "1/1"
                                                << "transpose=cclock,scale=180:240,pad=w=320:h=240:x=70:y=0:color=black,setsar=1/1";
  QTest::newRow("half turn") << "320x240@180" << "0,0,0,0" << "" << "" << "320x240" << "1/1" << "hflip,vflip,setsar=1/1";
  QTest::newRow("turned anamorphic: pixel shape turns too")
      << "240x240:4/3@90" << "0,0,0,0" << "source" << "" << "240x240" << "3/4" << "transpose=clock,setsar=3/4";
  // The cut comes after the turn, so it counts in the upright 240x320: 32 rows off the top leave
  // 288, starting at y = 32.
  QTest::newRow("quarter turn: the top of the upright picture is cut")
      << "320x240@90" << "32,0,0,0" << "source" << "" << "240x288" << "1/1"
      << "transpose=clock,crop=w=240:h=288:x=0:y=32:exact=1,setsar=1/1";
  // The upright 240x320 loses 40 columns and is 200x320. At 240 rows it is 150 wide, and the bar
  // of 85 becomes the even 84.
  QTest::newRow("quarter turn back: left cut, then letterboxed by the upright shape")
      << "320x240@270" << "0,0,40,0" << "320x240" << "letterbox" << "320x240" << "1/1"
      << "transpose=cclock,crop=w=200:h=320:x=40:y=0:exact=1,scale=150:240,pad=w=320:h=240:x=84:y=0:color=black,"
         "setsar=1/1";
  QTest::newRow("half turn: the bottom named is the upright bottom")
      << "320x240@180" << "0,20,0,0" << "" << "" << "320x220" << "1/1"
      << "hflip,vflip,crop=w=320:h=220:x=0:y=0:exact=1,setsar=1/1";
  // After "#": the encoder's smallest picture and the multiple of its sides.
  QTest::newRow("below the encoder's minimum: scaled up keeping the shape")
      << "2x2#18x2/1" << "0,0,0,0" << "source" << "" << "18x18" << "1/1" << "scale=18:18,setsar=1/1";
  // 290 is brought to 288, the nearest multiple of 16, and the pixel shape is worked out from that
  // final height: (4 * 288) / (3 * 352) = 12/11.
  QTest::newRow("a requested size brought to the encoder's multiple")
      << "320x240#16x16/16" << "0,0,0,0" << "352x290" << "stretch" << "352x288" << "12/11"
      << "scale=352:288,setsar=12/11";
}

// Turns the row's short notation into the geometry input, then compares the result with the
// expected columns. The source is taken apart from its end: "#", then "@", then ":". In
// "240x240:4/3@90" the rotation must be gone before "4/3" is read, and the rule after "#" has an
// "x" of its own that would disturb the size.
void TestPictureShape::geometry() {
  QFETCH(QString, source);
  QFETCH(QString, crop);
  QFETCH(QString, request);
  QFETCH(QString, zoom);
  TVideoGeometryIn in;
  // Compares Width * SarNum / (Height * SarDen) with DarNum / DarDen by cross-multiplying, so
  // nothing is rounded; 0 means equal. For 640x360 with 3/4 pixels shown 4:3 it is 640 * 3 * 3 -
  // 360 * 4 * 4 = 0.
  const auto darOf = [](const TVideoGeometry &g) { return qint64(g.Width) * g.SarNum * g.DarDen - qint64(g.Height) * g.SarDen * g.DarNum; };
  QString s = source;
  // "18x2/1" reads as a smallest width of 18, a smallest height of 2 and sides in multiples of 1.
  if (s.contains('#')) {
    const QString rule = s.section('#', 1);
    in.MinWidth = rule.section('x', 0, 0).toInt();
    in.MinHeight = rule.section('x', 1).section('/', 0, 0).toInt();
    in.Align = rule.section('/', 1).toInt();
    s = s.section('#', 0, 0);
  }
  // The rotation is read before the text is shortened; the other way round there would be no "@"
  // left to read after.
  if (s.contains('@')) in.Rotation = s.section('@', 1).toInt(), s = s.section('@', 0, 0);
  if (s.contains(':')) {
    in.SarNum = s.section(':', 1).section('/', 0, 0).toInt();
    in.SarDen = s.section(':', 1).section('/', 1).toInt();
    s = s.section(':', 0, 0);
  }
  in.Width = s.section('x', 0, 0).toInt();
  in.Height = s.section('x', 1).toInt();
  const QStringList m = crop.split(',');
  in.CropTop = m[0].toInt(), in.CropBottom = m[1].toInt(), in.CropLeft = m[2].toInt(), in.CropRight = m[3].toInt();
  // "720x576=4:3|16:9" gives the shapes (4,3) and (16,9), and request is cut back to "720x576" for
  // the size parsing below.
  if (request.contains('=')) {
    for (const QString &shape : request.section('=', 1).split('|'))
      in.DisplayShapes << qMakePair(shape.section(':', 0, 0).toInt(), shape.section(':', 1).toInt());
    request = request.section('=', 0, 0);
  }
  // The stored size is passed, before any turn or crop; bringing it to the output's shape is left
  // to ComputeVideoGeometry.
  if (request == QLatin1String("source")) {
    in.SizeIsSource = true;
    in.OutWidth = in.Width;
    in.OutHeight = in.Height;
  } else if (!request.isEmpty()) {
    in.OutWidth = request.section('x', 0, 0).toInt();
    in.OutHeight = request.section('x', 1).toInt();
  }
  QVERIFY(ParseZoomMode(zoom, in.Zoom));
  const TVideoGeometry g = ComputeVideoGeometry(in);
  QTEST(QStringLiteral("%1x%2").arg(g.Width).arg(g.Height), "size");
  QTEST(QStringLiteral("%1/%2").arg(g.SarNum).arg(g.SarDen), "sar");
  // The filters are compared as one joined text, so their order and the spelling of their options
  // count too.
  QTEST(g.Filters().join(','), "filters");
  QCOMPARE(darOf(g), 0);  // the display shape told is the frame's times its pixels'
  // The picture's place: inside the bars of a letterbox, else the whole frame.
  const QRegularExpression pad(QStringLiteral("scale=(\\d+):(\\d+),pad=w=\\d+:h=\\d+:x=(\\d+):y=(\\d+)"));
  // The pattern needs a scale directly followed by a pad. Rows that cut to the frame or have no
  // bars do not match and expect the picture to fill the frame. Groups 1 and 2 are the size, 3 and
  // 4 the position, hence their order in the QRect: the phone clip gives (436, 0, 406, 720).
  const QRegularExpressionMatch bars = pad.match(g.Filters().join(','));
  const QRect expected = bars.hasMatch() ? QRect(bars.captured(3).toInt(), bars.captured(4).toInt(),
                                                 bars.captured(1).toInt(), bars.captured(2).toInt())
                                         : QRect(0, 0, g.Width, g.Height);
  QCOMPARE(QRect(g.PictureX, g.PictureY, g.PictureWidth, g.PictureHeight), expected);
}

void TestPictureShape::rotationFromMatrix() {
  // av_display_rotation_get turns counter-clockwise; showing upright undoes it.
  const QList<QPair<double, int>> cases = {{0, 0},     {90, 270}, {-90, 90}, {180, 180}, {-180, 180},
                                           {270, 90},  {89.6, 270}, {45, 0},  {qQNaN(), 0}};
  // A counter-clockwise 90 needs a clockwise 270 to undo it. 89.6 counts as a quarter turn, while
  // 45, which is near none, and NaN, which FFmpeg returns for a matrix without a usable rotation,
  // mean no turn.
  for (const auto &[angle, rotation] : cases) QCOMPARE(RotationFromMatrixAngle(angle), rotation);
  TZoomMode mode;
  // Blanks around the name and its letter case do not matter, but an unknown word is refused.
  QVERIFY(ParseZoomMode(QStringLiteral(" LetterBox "), mode));
  QVERIFY(mode == TZoomMode::Letterbox);
  QVERIFY(!ParseZoomMode(QStringLiteral("fit"), mode));
}

// The expected shape and rate are written as ffprobe prints them, "3:4" and "25/1". The colour
// points sit near the edges, so a picture that is shifted, turned or wrongly cut shows another
// band there.
void TestPictureShape::conversions_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("size");   // VideoFrameSize; "source:WxH" for the source's own size
  QTest::addColumn<QString>("zoom");
  QTest::addColumn<QString>("crop");   // top,bottom,left,right pixels of the upright source
  QTest::addColumn<QString>("rate");
  QTest::addColumn<QString>("codec");
  QTest::addColumn<QString>("outSize");
  QTest::addColumn<QString>("outSar");
  QTest::addColumn<QString>("outRate");
  QTest::addColumn<QString>("colours");  // x,y in percent = colour

  const QString allBands = "50,2=red 50,98=green 2,50=blue 98,50=yellow 50,50=grey";
  QTest::newRow("4:3 stretched into 16:9 pixels, shown 4:3")
      << "bands43.mp4" << "640x360" << "stretch" << "" << "" << "libx264" << "640x360" << "3:4" << "25/1" << allBands;
  // The picture covers columns 80 to 559. 5 % is column 32, inside the left bar, and 16 % is
  // column 102, 22 columns into the picture and on its blue band.
  QTest::newRow("4:3 letterboxed into 16:9")
      << "bands43.mp4" << "640x360" << "letterbox" << "" << "" << "libx264" << "640x360" << "1:1" << "25/1"
      << "5,50=black 95,50=black 16,50=blue 84,50=yellow 50,2=red 50,98=green 50,50=grey";
  // Scaled to 640x480, the picture loses 60 rows at the top and at the bottom, 30 of the source's
  // 240 each, which takes the red and green bands away.
  QTest::newRow("4:3 crop-filled into 16:9: top and bottom bands cut")
      << "bands43.mp4" << "640x360" << "crop" << "" << "" << "libx264" << "640x360" << "1:1" << "25/1"
      << "50,2=grey 50,98=grey 2,50=blue 98,50=yellow";
  // The bars are 30 rows high. 5 % is row 12, in the bar; 16 % is row 38, just inside the picture.
  QTest::newRow("16:9 letterboxed into 4:3")
      << "bands169.mp4" << "320x240" << "letterbox" << "" << "" << "mpeg4" << "320x240" << "1:1" << "25/1"
      << "50,5=black 50,95=black 50,16=red 50,84=green 2,50=blue 98,50=yellow";
  QTest::newRow("crop top and bottom at the source's size")
      << "bands43.mp4" << "source:320x192" << "" << "24,24,0,0" << "" << "libx264" << "320x192" << "1:1" << "25/1"
      << "50,2=grey 50,98=grey 2,50=blue 98,50=yellow";
  // The cut leaves 256x192, still 4:3, so 160x120 keeps square pixels even when stretched.
  QTest::newRow("crop every band, smaller output")
      << "bands43.mp4" << "160x120" << "stretch" << "24,24,32,32" << "" << "libx264" << "160x120" << "1:1" << "25/1"
      << "50,2=grey 50,98=grey 2,50=grey 98,50=grey";
  QTest::newRow("anamorphic letterboxed by its display shape")
      << "bandsanamorphic.mp4" << "640x360" << "letterbox" << "" << "" << "libx264" << "640x360" << "1:1" << "25/1"
      << "5,50=black 95,50=black 16,50=blue 84,50=yellow 50,50=grey";
  QTest::newRow("anamorphic at its own size keeps its pixel shape")
      << "bandsanamorphic.mp4" << "source:240x240" << "" << "" << "" << "libx264" << "240x240" << "4:3" << "25/1"
      << allBands;
  // The turn takes the stored top to the left and the stored right to the top, so red is expected
  // on the left and yellow above. The size given is the stored one, yet the file comes out
  // 240x320.
  QTest::newRow("rotated source comes out upright")
      << "bandsrotated.mp4" << "source:320x240" << "" << "" << "" << "libx264" << "240x320" << "1:1" << "25/1"
      << "2,50=red 98,50=green 50,2=yellow 50,98=blue 50,50=grey";
  QTest::newRow("rotated source letterboxed into 4:3")
      << "bandsrotated.mp4" << "320x240" << "letterbox" << "" << "" << "libx264" << "320x240" << "1:1" << "25/1"
      << "10,50=black 90,50=black 50,2=yellow 50,98=blue";
  // The band cut is yellow, the top one after the turn; cutting the stored picture's top would
  // remove red instead.
  QTest::newRow("rotated source: the top band of the upright picture is cut")
      << "bandsrotated.mp4" << "source:240x320" << "" << "32,0,0,0" << "" << "libx264" << "240x288" << "1:1" << "25/1"
      << "50,2=grey 50,98=blue 2,50=red 98,50=green";
  QTest::newRow("chosen rate reaches the file") << "bands43.mp4" << "320x240" << "" << "" << "15" << "libx264" << "320x240"
                                                << "1:1" << "15/1" << allBands;
  QTest::newRow("no rate keeps the source's") << "bands43.mp4" << "320x240" << "" << "" << "" << "mpeg4" << "320x240"
                                              << "1:1" << "25/1" << allBands;
}

// Converts one row's clip, then checks the file in two ways: what ffprobe reads from its streams,
// and what a decoded picture shows. Either alone could miss a fault, such as a right size around a
// wrongly placed picture.
void TestPictureShape::conversions() {
  QFETCH(QString, source);
  QFETCH(QString, size);
  QFETCH(QString, zoom);
  QFETCH(QString, crop);
  QFETCH(QString, rate);
  QFETCH(QString, codec);
  TOutputOptions o;
  o.VideoCodec = codec;
  if (codec == QLatin1String("libx264")) o.VideoPreset = QStringLiteral("libx264-default");
  // "source:" is seven characters long, so mid(7) leaves the bare size: "source:320x192" sets the
  // flag and passes "320x192".
  o.VideoFrameSizeIsSource = size.startsWith(QLatin1String("source:"));
  o.VideoFrameSize = o.VideoFrameSizeIsSource ? size.mid(7) : size;
  o.VideoZoom = zoom;
  o.VideoFrameRate = rate;
  if (!crop.isEmpty()) {
    const QStringList m = crop.split(',');
    o.CropTop = m[0].toInt(), o.CropBottom = m[1].toInt(), o.CropLeft = m[2].toInt(), o.CropRight = m[3].toInt();
  }
  const QString out = NewTempDir() + "/shape.mp4";
  TRun run;
  QString error;
  QVERIFY2(run.Convert(source, out, o, error), qPrintable(error));

  const QJsonObject probe = Probe(out);
  const QJsonObject video = ProbeStream(probe, "video");
  QTEST(QStringLiteral("%1x%2").arg(video["width"].toInt()).arg(video["height"].toInt()), "outSize");
  const QString sar = video["sample_aspect_ratio"].toString();
  // A missing shape and "0:1" both mean that none is stated, which counts as square pixels here.
  QTEST(sar.isEmpty() || sar == QLatin1String("0:1") ? QStringLiteral("1:1") : sar, "outSar");
  QTEST(video["r_frame_rate"].toString(), "outRate");
  QCOMPARE(video["side_data_list"].toArray().size(), 0);  // upright: no rotation left for players
  // The clips last 2 s. The margin of 0.15 s is less than four pictures at 25 per second.
  QVERIFY2(qAbs(ProbeDuration(probe) - 2.0) < 0.15, qPrintable(QString::number(ProbeDuration(probe))));
  QFETCH(QString, colours);
  const QImage frame = GrabFrame(out, 1.0);
  // CheckColours() needs at least one pixel, as it bounds its points between 0 and the width less
  // one.
  QVERIFY(!frame.isNull());
  CheckColours(frame, colours);
}

// The refusal has to come from SetOutputFile(), before anything is started, with an error text
// that names the zoom. The task is added and checked first, so that a missing clip cannot pass for
// the refusal.
void TestPictureShape::unknownZoomIsRefused() {
  TRun run;
  TOutputOptions o;
  o.VideoFrameSize = QStringLiteral("320x240");
  o.VideoZoom = QStringLiteral("fit");
  const int t = run.Encoder.AddTask(Fixture("bands43.mp4"), TInputOptions());
  QVERIFY(t >= 0);
  QVERIFY(!run.Encoder.SetOutputFile(t, NewTempDir() + "/x.mp4", o));
  QVERIFY2(run.Encoder.LastErrorText().contains(QStringLiteral("zoom")), qPrintable(run.Encoder.LastErrorText()));
}

// Supplies main() with the application object that the event loop in Convert() runs on. The moc
// file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestPictureShape)
#include "test_picture_shape.moc"
