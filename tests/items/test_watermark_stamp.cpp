// The text watermark of a task: placed at its percentages of the picture it
// is drawn on and sized with that picture's height (its points are for the
// effects editor's 260-pixel panel);
// the overlay the picture hook hands the encoder gives what drawing on the
// picture gives; a real conversion to a smaller size carries it.
#include "EntyMediaInfo.h"
#include "FFEncoder.h"
#include "TestEnv.h"
#include "UnitWaterMarkStamp.h"

#include <QPainter>
#include <QtTest>

using namespace TestEnv;

namespace {

// Left and top are percentages of the picture, not pixels. White bold text is used so that
// BrightBox can find it on a black background.
TMediaInfo Item(const QString &sourceSize, int left, int top, const QString &text = "WM Text") {
  TMediaInfo item;
  item.FileName = "clip.mp4";
  item.SourceSize = sourceSize;
  item.WaterMarkEft = std::make_unique<TWarterMarkEft>();
  TWarterMarkEft &wm = *item.WaterMarkEft;
  wm.Enabled = true;
  wm.Text = text;
  wm.Left = left;
  wm.Top = top;
  wm.FontName = "DejaVu Sans";
  wm.FontSize = 36;          // 48 px on the source
  wm.FontColor = 0xFFFFFF;
  wm.FontStyle = fsBold;
  return item;
}

// A black picture with nothing on it, so each bright pixel found later belongs to the text.
QImage Black(QSize size) {
  QImage image(size, QImage::Format_BGR888);  // the hook picture's format
  image.fill(Qt::black);
  return image;
}

// Gives the smallest rectangle around all pixels with a gray value above 128, or an empty one if
// there are none. Fainter pixels at the smoothed edges of letters are left out, so the box can be
// slightly smaller than the text.
QRect BrightBox(const QImage &image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > 128) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

// The first two tests work on images in memory. The last one loads the libraries itself and runs a
// conversion, so the class needs no common set-up.
class TestWaterMarkStamp : public QObject {
  Q_OBJECT
 private slots:
  void placedAndSizedOnThePictureDrawnOn_data();
  void placedAndSizedOnThePictureDrawnOn();
  void nothingOnTheFirstPictureOrWithoutAWatermark();
  void smallerOutputCarriesTheWatermark();
};

void TestWaterMarkStamp::placedAndSizedOnThePictureDrawnOn_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<int>("left");
  QTest::addColumn<int>("top");
  // 40 % of 320x240 puts the text at (128, 96). The source's size must not enter into it: 40 % of
  // 1920 would be 768, outside this picture.
  QTest::newRow("1080p source on 320x240 at 40 %, 40 %") << "1920x1080" << QSize(320, 240) << 40 << 40;
  QTest::newRow("the source's own size") << "320x240" << QSize(320, 240) << 25 << 50;
  QTest::newRow("a larger output") << "320x240" << QSize(640, 480) << 10 << 60;
  QTest::newRow("720p on 176x144 near the bottom") << "1280x720" << QSize(176, 144) << 5 << 80;
  // The text starts at 90 % of 320 = 288 and is cut off at the right edge. The checks therefore
  // use the left, the top and the height, not the width.
  QTest::newRow("past the right edge") << "640x480" << QSize(320, 240) << 90 << 10;
}

void TestWaterMarkStamp::placedAndSizedOnThePictureDrawnOn() {
  QFETCH(QString, source);
  QFETCH(QSize, picture);
  QFETCH(int, left);
  QFETCH(int, top);
  const TWaterMarkStamp stamp = MakeWaterMarkStamp(Item(source, left, top));
  QVERIFY(stamp.HasWatermark);

  QImage drawn = Black(picture);
  // Picture number 2 is used because the first picture gets no watermark.
  DrawWaterMarkStamp(stamp, drawn, 2);
  QImage blended = Black(picture);
  const TWaterMarkOverlay overlay(stamp);
  const TVideoOverlay o = overlay.For(picture, 2);
  QVERIFY(o.Image);
  // The painter is a temporary that ends with this statement, so the image is finished before the
  // comparison, which is exact to the pixel.
  QPainter(&blended).drawImage(o.X, o.Y, *o.Image);
  QCOMPARE(blended, drawn);
  // The same pointer for the next picture shows that the overlay is kept and not drawn again for
  // each picture of that size.
  QVERIFY(overlay.For(picture, 3).Image == o.Image);  // made once for the size

  const QRect box = BrightBox(drawn);
  QVERIFY(!box.isEmpty());
  const int x = picture.width() * left / 100, y = picture.height() * top / 100;
  const int px = WaterMarkFont(stamp, picture).pixelSize();
  // Letters start a little inside the place the text is put at, so the box may lie up to a quarter
  // of the font's pixel size further right and half of it further down, but not before the wanted
  // point.
  QVERIFY2(box.left() >= x && box.left() <= x + px / 4 + 1 && box.top() >= y && box.top() <= y + px / 2,
           qPrintable(QString("text at %1,%2, wanted from %3,%4").arg(box.left()).arg(box.top()).arg(x).arg(y)));
  // The same share of the picture's height as on the source.
  const QSize sourceSize(source.section('x', 0, 0).toInt(), source.section('x', 1, 1).toInt());
  QImage onSource = Black(sourceSize);
  DrawWaterMarkStamp(stamp, onSource, 2);
  // Compares the text's height as a share of the picture: 24 of 240 and 108 of 1080 would both be
  // 0.1. A quarter of difference is allowed, since small fonts round to whole pixels.
  const double share = double(box.height()) / picture.height(), sourceShare = double(BrightBox(onSource).height()) / sourceSize.height();
  QVERIFY2(qAbs(share / sourceShare - 1) < 0.25, qPrintable(QString("%1 of the height, %2 on the source").arg(share).arg(sourceShare)));
}

void TestWaterMarkStamp::nothingOnTheFirstPictureOrWithoutAWatermark() {
  const TWaterMarkOverlay first(MakeWaterMarkStamp(Item("320x240", 10, 10)));
  QVERIFY(!first.For(QSize(320, 240), 1).Image);
  QVERIFY(first.For(QSize(320, 240), 2).Image);

  TMediaInfo plain;
  plain.SourceSize = "320x240";
  const TWaterMarkOverlay none(MakeWaterMarkStamp(plain));
  QVERIFY(!none.For(QSize(320, 240), 2).Image);

  QString why;
  // A source size that cannot be read as numbers gives a stamp without a watermark, and the reason
  // names the text that was found.
  const TWaterMarkStamp unreadable = MakeWaterMarkStamp(Item("unknown", 10, 10), &why);
  QVERIFY(!unreadable.HasWatermark);
  QVERIFY(why.contains("unknown"));
}

void TestWaterMarkStamp::smallerOutputCarriesTheWatermark() {
  // A 1920x1080 clip to 320x240 with the text at 40 %, 40 %: the text sits
  // at (128, 96), as drawn on any 320x240 picture.
  const QString dir = NewTempDir(), source = dir + "/hd.mp4", output = dir + "/small.mp4";
  QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "color=black:size=1920x1080:rate=25", "-t", "1", "-c:v", "libx264", "-preset",
                  "ultrafast", "-pix_fmt", "yuv420p", source}));
  // Declared before the encoder, because the hook refers to it: it has to outlive the encoder that
  // calls the hook.
  const TWaterMarkOverlay overlay(MakeWaterMarkStamp(Item("1920x1080", 40, 40, "WWWW")));
  TFFEncoder encoder;
  QVERIFY(encoder.LoadLibraries(AppDir() + "/LibAV"));
  encoder.OnVideoOutputHook = [&](TFFEncoder *, PHookInfo info) {
    // The overlay is asked for at the size of the picture in the hook, here the 320x240 output,
    // and not at the size of the source.
    info->Overlay = overlay.For(QSize(info->Width, info->Height), info->FrameNo);
  };
  bool done = false, completed = false;
  encoder.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &info) {
    // A negative task index reports the end of the whole run, other indexes the end of a single
    // task. Only the first ends the wait below.
    if (info.TaskIndex < 0) done = true;
    else completed = info.Completed;
  };
  TOutputOptions o;
  o.VideoFrameSize = "320x240";
  o.VideoCodec = "libx264";
  o.VideoOutputHook = true;
  const int task = encoder.AddTask(source, TInputOptions());
  QVERIFY(task >= 0);
  QVERIFY2(encoder.SetOutputFile(task, output, o), qPrintable(encoder.LastErrorText()));
  encoder.StartTask(1);
  // Keeps handling events while it waits, for two minutes at most, so a run that hangs fails the
  // test instead of blocking it.
  QTRY_VERIFY_WITH_TIMEOUT(done, 120000);
  QVERIFY(completed);

  // At 25 pictures per second, 0.6 s is well past the first picture, which carries no text.
  const QImage later = GrabFrame(output, 0.6);
  QCOMPARE(later.size(), QSize(320, 240));
  const QRect box = BrightBox(later);
  QVERIFY2(!box.isEmpty(), "no watermark");
  QImage drawn = Black(QSize(320, 240));
  DrawWaterMarkStamp(overlay.Stamp(), drawn, 2);
  const QRect wanted = BrightBox(drawn);
  // The frame has been through lossy compression, which blurs the edges of the letters. So the box
  // may be off by 3 pixels in place and 4 in size, where the in-memory test demands equality.
  QVERIFY2(qAbs(box.left() - wanted.left()) <= 3 && qAbs(box.top() - wanted.top()) <= 3 &&
               qAbs(box.width() - wanted.width()) <= 4 && qAbs(box.height() - wanted.height()) <= 4,
           qPrintable(QString("text %1,%2 %3x%4, drawn %5,%6 %7x%8")
                          .arg(box.left()).arg(box.top()).arg(box.width()).arg(box.height())
                          .arg(wanted.left()).arg(wanted.top()).arg(wanted.width()).arg(wanted.height())));
  QVERIFY(wanted.left() >= 128 && wanted.top() >= 96);
  QVERIFY(BrightBox(GrabFrame(output, 0.0)).isEmpty());  // the first picture stays unchanged
}

QTEST_MAIN(TestWaterMarkStamp)
#include "test_watermark_stamp.moc"
