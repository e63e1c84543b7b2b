// Overlays handed over by an output hook: blended into the encoder's own
// picture, with the pixels that drawing the same image onto the hook
// picture gives, in every pixel format; hooks of different tasks running at
// the same time.
#include "FFEncoder.h"
#include "TestEnv.h"

#include <QPainter>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace TestEnv;

namespace {

// Antialiased text in two colours and a half-transparent box: the kinds of
// edge the blend has to get right.
std::shared_ptr<const QImage> SampleOverlay() {
  auto image = std::make_shared<QImage>(120, 60, QImage::Format_ARGB32_Premultiplied);
  image->fill(Qt::transparent);
  QPainter p(image.get());
  p.setRenderHint(QPainter::Antialiasing);
  QFont font("DejaVu Sans");
  font.setPixelSize(22);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QPoint(4, 24), "WM 9");
  p.setPen(QColor(255, 200, 0));
  p.drawText(QPoint(60, 24), "Ag");
  p.fillRect(QRect(10, 34, 90, 20), QColor(0, 0, 255, 128));
  p.end();
  return image;
}

enum TDraw { dNone, dOnPicture, dOverlay };

struct TRun {
  TFFEncoder Encoder;
  bool Done = false;
  bool Ok = true;
  TRun() {
    Encoder.LoadLibraries(AppDir() + "/LibAV");
    Encoder.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &info) {
      if (info.TaskIndex < 0) Done = true;
      else if (!info.Completed) Ok = false;
    };
  }
  bool Add(const QString &input, const QString &output, const TOutputOptions &o) {
    const int t = Encoder.AddTask(input, TInputOptions());
    return t >= 0 && Encoder.SetOutputFile(t, output, o);
  }
  bool Run(int tasks) {
    Encoder.StartTask(tasks);
    QElapsedTimer t;
    t.start();
    while (!Done && t.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Done && Ok;
  }
};

QString Convert(TDraw draw, const QString &pixelFormat, QPoint at, const QString &dir) {
  TRun r;
  const auto image = SampleOverlay();
  r.Encoder.OnVideoOutputHook = [&](TFFEncoder *, PHookInfo info) {
    if (draw == dOnPicture) QPainter(info->Picture).drawImage(at, *image);
    if (draw == dOverlay) info->Overlay = TVideoOverlay{image, at.x(), at.y()};
  };
  TOutputOptions o;
  o.VideoCodec = "ffv1";  // lossless: what is read back is what was blended
  o.AudioDisable = true;
  o.RecordingTime = 400000;
  o.VideoOutputHook = draw != dNone;
  o.ExtOptions = "pix_fmt=" + pixelFormat;
  const QString out = dir + QString("/d%1.mkv").arg(int(draw));
  if (!r.Add(Fixture("bars.mp4"), out, o) || !r.Run(1)) return QString();
  return out;
}

int Diff(const QImage &a, const QImage &b, QPoint p) {
  const QColor x = a.pixelColor(p), y = b.pixelColor(p);
  return qMax(qAbs(x.red() - y.red()), qMax(qAbs(x.green() - y.green()), qAbs(x.blue() - y.blue())));
}

}  // namespace

class TestOverlay : public QObject {
  Q_OBJECT
 private slots:
  void overlayGivesWhatDrawingOnThePictureGives_data();
  void overlayGivesWhatDrawingOnThePictureGives();
  void hooksOfDifferentTasksRunTogether();
  void drawsOnPicturesOfAnySize_data();
  void drawsOnPicturesOfAnySize();
};

void TestOverlay::overlayGivesWhatDrawingOnThePictureGives_data() {
  QTest::addColumn<QString>("pixelFormat");
  QTest::addColumn<QPoint>("at");
  QTest::newRow("4:2:0 at an odd place") << "yuv420p" << QPoint(31, 41);
  QTest::newRow("4:2:0 over the right and bottom edges") << "yuv420p" << QPoint(250, 205);
  QTest::newRow("4:2:0 over the left and top edges") << "yuv420p" << QPoint(-30, -15);
  QTest::newRow("4:2:2") << "yuv422p" << QPoint(100, 100);
  QTest::newRow("4:4:4") << "yuv444p" << QPoint(100, 100);
  QTest::newRow("10-bit 4:2:0") << "yuv420p10le" << QPoint(101, 99);
  QTest::newRow("RGB, through the hook picture") << "bgr0" << QPoint(40, 40);
}

void TestOverlay::overlayGivesWhatDrawingOnThePictureGives() {
  QFETCH(QString, pixelFormat);
  QFETCH(QPoint, at);
  const QString dir = NewTempDir();
  const QString none = Convert(dNone, pixelFormat, at, dir), drawn = Convert(dOnPicture, pixelFormat, at, dir),
                blended = Convert(dOverlay, pixelFormat, at, dir);
  QVERIFY(!none.isEmpty() && !drawn.isEmpty() && !blended.isEmpty());
  const QImage n = GrabFrame(none, 0.2), d = GrabFrame(drawn, 0.2), b = GrabFrame(blended, 0.2);
  QCOMPARE(b.size(), QSize(320, 240));
  const QImage overlay = *SampleOverlay();
  const QRect area = QRect(at, overlay.size()) & b.rect();
  const QRect near = area.adjusted(-3, -3, 3, 3);  // where chroma of the overlay may reach
  // The overlay drawn onto the decoded picture without a trip through YUV.
  QImage ideal = n;
  QPainter(&ideal).drawImage(at, overlay);
  qint64 againstDrawn = 0, blendedOff = 0, drawnOff = 0, count = 0, changed = 0;
  int worst = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const QPoint p(x, y);
      if (area.contains(p) && qAlpha(overlay.pixel(p - at)) > 0) {
        const int e = Diff(b, d, p);
        againstDrawn += e, ++count, worst = qMax(worst, e);
        blendedOff += Diff(b, ideal, p), drawnOff += Diff(d, ideal, p);
        if (Diff(b, n, p) > 40) ++changed;
      } else if (!near.contains(p)) {
        QVERIFY2(Diff(b, n, p) == 0, qPrintable(QString("changed outside the overlay at %1,%2").arg(x).arg(y)));
      }
    }
  QVERIFY2(changed > count / 5, qPrintable(QString("overlay barely visible: %1 of %2").arg(changed).arg(count)));
  const double mean = double(againstDrawn) / count;
  const double off = double(blendedOff) / count, drawnAway = double(drawnOff) / count;
  QVERIFY2(off <= drawnAway + 1, qPrintable(QString("%1 from the ideal, drawing %2").arg(off).arg(drawnAway)));
  // At the picture's edges the round trip's chroma filter is itself off
  // the ideal (measured), so there only the check above applies.
  if (area.adjusted(-2, -2, 2, 2) == (area.adjusted(-2, -2, 2, 2) & b.rect()))
    QVERIFY2(mean < 2.5 && worst < 64, qPrintable(QString("mean %1, worst %2 against drawing").arg(mean).arg(worst)));
}

void TestOverlay::hooksOfDifferentTasksRunTogether() {
  // The second picture's hook of each task waits until the other task's is
  // running too; with hook calls serialised across tasks they never meet.
  TRun r;
  std::mutex lock;
  std::condition_variable cv;
  int waiting = 0;
  std::atomic<int> inside{0}, most{0};
  r.Encoder.OnVideoOutputHook = [&](TFFEncoder *, PHookInfo info) {
    const int now = ++inside;
    for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {}
    if (info->FrameNo == 2) {
      std::unique_lock<std::mutex> guard(lock);
      ++waiting;
      cv.notify_all();
      cv.wait_for(guard, std::chrono::seconds(10), [&] { return waiting >= 2; });
    }
    --inside;
  };
  TOutputOptions o;
  o.RecordingTime = 400000;
  o.VideoOutputHook = true;
  const QString dir = NewTempDir();
  QVERIFY(r.Add(Fixture("bars.mp4"), dir + "/a.mp4", o));
  QVERIFY(r.Add(Fixture("video.mp4"), dir + "/b.mp4", o));
  QVERIFY(r.Run(2));
  QCOMPARE(int(most), 2);
}

void TestOverlay::drawsOnPicturesOfAnySize_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("bits");
  QTest::addColumn<bool>("replace");  // the handler puts a picture of its own in place
  for (const QSize &size : {QSize(2, 2), QSize(6, 4), QSize(162, 122)})  // the engine keeps sizes even
    for (int bits : {24, 32})
      for (bool replace : {false, true})
        QTest::addRow("%dx%d, %d bits%s", size.width(), size.height(), bits, replace ? ", replaced" : "")
            << size << bits << replace;
}

// The hook picture is made from and written back into the engine's picture
// by swscale, which reads and writes past a plain image's buffer at sizes
// like these.
void TestOverlay::drawsOnPicturesOfAnySize() {
  QFETCH(QSize, size);
  QFETCH(int, bits);
  QFETCH(bool, replace);
  const QString dir = NewTempDir();
  const QString source = dir + "/blue.mkv", out = dir + "/red.mkv";
  QVERIFY(Ffmpeg({"-f", "lavfi", "-i", QString("color=c=blue:size=%1x%2:rate=25").arg(size.width()).arg(size.height()),
                  "-t", "0.4", "-c:v", "ffv1", "-pix_fmt", "yuv444p", source}));
  TRun r;
  r.Encoder.OnVideoOutputHook = [&](TFFEncoder *, PHookInfo info) {
    if (!replace) {
      info->Picture->fill(Qt::red);
      return;
    }
    QImage own(info->Width, info->Height, info->Picture->format());
    own.fill(Qt::red);
    *info->Picture = own;
  };
  TOutputOptions o;
  o.VideoCodec = "ffv1";
  o.AudioDisable = true;
  o.VideoOutputHook = true;
  o.HookBitsPerPixel = bits;
  QVERIFY(r.Add(source, out, o) && r.Run(1));
  const QImage frame = GrabFrame(out, 0.2);
  QCOMPARE(frame.size(), size);
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb p = frame.pixel(x, y);
      QVERIFY2(qRed(p) > 230 && qBlue(p) < 30, qPrintable(QString("%1,%2 is %3").arg(x).arg(y).arg(p, 8, 16)));
    }
}

QTEST_MAIN(TestOverlay)
#include "test_overlay.moc"
