// From the effects editor to the converted file, through the main window: a
// row is trimmed, cropped and watermarked in the editor opened by its effect
// button (the preview's player detached meanwhile), converted, and the output
// is checked with ffprobe and by reading pixels. Also: a snapshot that cannot
// be written reaches the general error report and leaves the log alone.
#include "FFPlayer.h"
#include "FMEffects.h"
#include "FMMain.h"
#include "FRMCtrlPanel.h"
#include "FRMPlayControl.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "ListTestProfile.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitApplication.h"
#include "UnitCropBox.h"
#include "UnitIconButton.h"
#include "UnitPfDataAdapter.h"
#include "UnitTrackBar.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {
constexpr int Wait = 60000;

// Runs `what` on the effects editor as soon as it is shown modally.
void WhenEditorShown(std::function<void(TEffectForm *)> what) {
  auto *timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, what] {
    if (auto *form = qobject_cast<TEffectForm *>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      what(form);
    }
  });
  timer->start(50);
}

// Pauses the editor's player and leaves its bar at position k, as a drag would.
void SetBar(TEffectForm *f, int k) {
  if (f->Player()->PlayState() == psPlay) QTest::mouseClick(f->btnPlayPause, Qt::LeftButton);
  for (int attempt = 0; attempt < 20 && f->strckbrProcess->value() != k; ++attempt) {
    f->strckbrProcess->setValue(k);
    QTest::qWait(300);
  }
}

int Count(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += test(image.pixel(x, y)) ? 1 : 0;
  return n;
}
bool Bright(QRgb c) { return qGray(c) > 200; }
bool Reddish(QRgb c) { return qRed(c) - qGreen(c) > 80; }
bool Lit(QRgb c) { return qGray(c) > 60 || Reddish(c); }

QRect BoxOf(const QImage &image, const std::function<bool(QRgb)> &test) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (test(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

// A box as shares of the picture it lies on: left, top, width, height.
QRectF Share(const QRect &box, const QRect &picture) {
  return QRectF(double(box.x() - picture.x()) / picture.width(), double(box.y() - picture.y()) / picture.height(),
                double(box.width()) / picture.width(), double(box.height()) / picture.height());
}

QString Text(const QRectF &r) {
  return QString("%1,%2 %3x%4").arg(r.x(), 0, 'f', 3).arg(r.y(), 0, 'f', 3).arg(r.width(), 0, 'f', 3).arg(r.height(), 0, 'f', 3);
}
}  // namespace

class TestEffectsConvert : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void trimmedCroppedWatermarkedRowConverts();
  void unwritableSnapshotReachesErrorReport();
  void watermarkKeepsItsShareOfThePicture_data();
  void watermarkKeepsItsShareOfThePicture();

 private:
  std::unique_ptr<TMainApp> FWindow;
  TVideoListFrm *FList = nullptr;
  TPlayControlFrm *FPreview = nullptr;
  QString FOutput;
};

void TestEffectsConvert::init() {
  FWindow = std::make_unique<TMainApp>();
  FWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
  FList = qobject_cast<TVideoListFrm *>(FWindow->FVideoList);
  FPreview = qobject_cast<TPlayControlFrm *>(FWindow->FPlayControl);
  auto *panel = qobject_cast<TCtrlPanelFrm *>(FWindow->FCtrlPanel);
  QVERIFY(FList && FPreview && panel);
  FOutput = TestEnv::NewTempDir();
  panel->edtOutputBro->setText(FOutput);
  QCOMPARE(PfDataAdapter->OutputFolder, FOutput);
}

void TestEffectsConvert::cleanup() {
  if (FList && FList->FConverting) FList->StopAll();
  FWindow.reset();
}

void TestEffectsConvert::trimmedCroppedWatermarkedRowConverts() {
  // 12 s of dark grey with a red band over the top 24 rows (10 % of 240).
  const QString source = TestEnv::NewTempDir() + "/band.mp4";
  QVERIFY(TestEnv::Ffmpeg({"-f", "lavfi", "-i",
                           "color=c=0x404040:size=320x240:rate=25,drawbox=x=0:y=0:w=320:h=24:color=red:t=fill",
                           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "12", "-c:v",
                           "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", source}));
  FList->AddFiles({source});
  QTRY_VERIFY_WITH_TIMEOUT(!FList->Adding() && FList->RowCount() == 1, Wait);
  TVidoeItemFrm *row = FList->Row(0);
  FWindow->actSelectAll->trigger();
  QCOMPARE(PfDataAdapter->CurrentMedia, row->Item());
  auto profile = MakeMpeg4Profile();
  FWindow->FPopupFromItem = false;
  PfDataAdapter->SetCurrentProfile(profile.get());
  QCOMPARE(row->Item()->Profile, profile.get());

  // The preview plays the row; the editor takes over its screen.
  QTest::mouseClick(FPreview->sbtbtnCanPlay, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(FPreview->btnStop->isEnabled(), Wait);
  TFFPlayer *previewPlayer = FPreview->Player();
  bool detached = false;
  WhenEditorShown([&](TEffectForm *f) {
    detached = FPreview->Player() == nullptr && previewPlayer->PlayState() == psStop;
    QTRY_VERIFY_WITH_TIMEOUT(f->Duration() > 11000000, Wait);
    // Trim: from 5 s to 10 s of 12 s on the 717-pixel bar.
    SetBar(f, 299);
    QTest::mouseClick(f->btnSetBegin, Qt::LeftButton);
    SetBar(f, 598);
    QTest::mouseClick(f->btnSetEnd, Qt::LeftButton);
    // Crop: the top edge dragged down by 26 of 260 pixels (10 %).
    f->lTSPageEffect->setCurrentIndex(1);
    QTest::mousePress(f->pbPreview, Qt::LeftButton, {}, QPoint(172, 2));
    QTest::mouseMove(f->pbPreview, QPoint(172, 28));
    QTest::mouseRelease(f->pbPreview, Qt::LeftButton, {}, QPoint(172, 28));
    // Watermark: the text at 25 % from the left, 50 % from the top.
    f->lTSPageEffect->setCurrentIndex(2);
    QTest::keyClicks(f->editWMContent, "WWWW");
    f->editWRTop->setValue(50);
    f->editWRLeft->setValue(25);
    QTest::mouseClick(f->btnAllEffect, Qt::LeftButton);   // "完成"
  });
  QTest::mouseClick(row->btnPopupEffect, Qt::LeftButton);   // runs the trim command
  QVERIFY(detached);
  QVERIFY(FPreview->Player() && FPreview->Player() != previewPlayer);   // attached again
  QCOMPARE(row->btnPopupEffect->toolTip(), QString("查看特效"));         // the row shows its effects

  const TMediaInfo &item = *row->Item();
  QVERIFY(item.DurationEft && item.DurationEft->Enabled);
  QVERIFY(qAbs(item.DurationEft->StartTime - 5000000) < 30000);
  QVERIFY(qAbs(item.DurationEft->TimeLength - 5000000) < 30000);
  QVERIFY(item.CropEft && item.CropEft->Enabled);
  QCOMPARE(double(item.CropEft->Top), 10.0);
  QCOMPARE(double(item.CropEft->Bottom), 0.0);
  QVERIFY(item.WaterMarkEft && item.WaterMarkEft->Enabled);
  QCOMPARE(item.WaterMarkEft->Text, QString("WWWW"));

  QVERIFY(FWindow->actConvert->isEnabled());
  FWindow->actConvert->trigger();
  QVERIFY(FList->FConverting);
  QTRY_VERIFY_WITH_TIMEOUT(!FList->FConverting, 180000);
  QCOMPARE(row->lblStatu->text(), QStringLiteral("转换完成"));
  const QStringList outputs = QDir(FOutput).entryList({"*.avi"}, QDir::Files);
  QCOMPARE(outputs.size(), 1);
  const QString output = FOutput + "/" + outputs.first();

  const QJsonObject probe = TestEnv::Probe(output);
  QVERIFY(qAbs(TestEnv::ProbeDuration(probe) - 5.0) < 0.3);
  const QJsonObject video = TestEnv::ProbeStream(probe, "video");
  QCOMPARE(video.value("width").toInt(), 320);
  QCOMPARE(video.value("height").toInt(), 240);

  const QImage picture = TestEnv::GrabFrame(output, 1.0);
  QCOMPARE(picture.size(), QSize(320, 240));
  QCOMPARE(Count(picture, QRect(0, 0, 320, 12), Reddish), 0);          // the band was cut off
  QVERIFY2(Count(picture, QRect(80, 120, 80, 30), Bright) > 100, "no watermark at (80, 120)");
  QCOMPARE(Count(picture, QRect(0, 0, 320, 110), Bright), 0);          // nothing above it
  QCOMPARE(Count(picture, QRect(0, 110, 74, 60), Bright), 0);          // nothing left of it
}

void TestEffectsConvert::unwritableSnapshotReachesErrorReport() {
  FList->AddFiles({TestEnv::Fixture("bars.mp4")});
  QTRY_VERIFY_WITH_TIMEOUT(!FList->Adding() && FList->RowCount() == 1, Wait);
  FWindow->actSelectAll->trigger();
  QTest::mouseClick(FPreview->sbtbtnCanPlay, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(FPreview->Player()->CurrentFrameBitmap().width() > 0, Wait);
  auto *log = qobject_cast<TCtrlPanelFrm *>(FWindow->FCtrlPanel)->mmoLog;
  PfDataAdapter->SetLogText("before");
  PfDataAdapter->OutputFolder = FOutput + "/gone/away";
  MessageBoxWatcher boxes;
  QTest::mouseClick(FPreview->btnSnap, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!boxes.Texts.isEmpty(), Wait);
  QVERIFY2(boxes.Texts.first().contains(FOutput + "/gone/away/"), qPrintable(boxes.Texts.first()));
  QCOMPARE(log->toPlainText(), QString("before"));
  QVERIFY(FWindow->isVisible());   // the program goes on
  // With a folder that exists the next snapshot is written.
  PfDataAdapter->OutputFolder = FOutput;
  QTest::mouseClick(FPreview->btnSnap, Qt::LeftButton);
  QCOMPARE(QDir(FOutput).entryList({"*.jpg"}, QDir::Files).size(), 1);
  QVERIFY(log->toPlainText().startsWith("截图成功: " + FOutput + "/"));
}

void TestEffectsConvert::watermarkKeepsItsShareOfThePicture_data() {
  QTest::addColumn<QString>("size");   // the profile's frame size
  QTest::addColumn<QString>("zoom");
  QTest::addColumn<int>("cropTopBottom");   // percent cut at the top and at the bottom
  QTest::newRow("the source's size") << "640x360" << "stretch" << 0;
  QTest::newRow("half as large") << "320x180" << "stretch" << 0;
  QTest::newRow("twice as large") << "1280x720" << "stretch" << 0;
  QTest::newRow("letterbox into 4:3") << "320x240" << "letterbox" << 0;
  QTest::newRow("a quarter cut at the top and the bottom") << "640x180" << "stretch" << 25;
}

// The text covers the same share of the picture, at the same place, in the
// editor's sample (on its crop box) and in the converted pictures (on the
// picture inside any bars), whatever the output's size.
void TestEffectsConvert::watermarkKeepsItsShareOfThePicture() {
  QFETCH(QString, size);
  QFETCH(QString, zoom);
  QFETCH(int, cropTopBottom);
  const QString source = TestEnv::NewTempDir() + "/grey.mp4";
  QVERIFY(TestEnv::Ffmpeg({"-f", "lavfi", "-i", "color=c=0x808080:size=640x360:rate=25", "-t", "2", "-c:v",
                           "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", source}));
  FList->AddFiles({source});
  QTRY_VERIFY_WITH_TIMEOUT(!FList->Adding() && FList->RowCount() == 1, Wait);
  TVidoeItemFrm *row = FList->Row(0);
  FWindow->actSelectAll->trigger();
  auto profile = MakeMpeg4Profile(size);
  FWindow->FPopupFromItem = false;
  PfDataAdapter->SetCurrentProfile(profile.get());
  TMediaInfo &item = *row->Item();
  item.VZoom = zoom;
  if (cropTopBottom > 0) {
    item.CropEft = std::make_unique<TCropEft>();
    item.CropEft->Enabled = true;
    item.CropEft->Top = cropTopBottom;
    item.CropEft->Bottom = cropTopBottom;
  }
  item.WaterMarkEft = std::make_unique<TWarterMarkEft>();
  TWarterMarkEft &wm = *item.WaterMarkEft;
  wm.Enabled = true;
  wm.Text = "WWWW";
  wm.Left = 20;
  wm.Top = 30;
  wm.FontName = "DejaVu Sans";
  wm.FontSize = 24;
  wm.FontColor = 0x0000FF;   // red
  wm.FontStyle = fsBold;

  QRectF inEditor;
  {
    TEffectForm form;
    form.FPageIndex = 2;
    form.SetShowItem(&item);
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.PictureArea().height() < 250, Wait);   // the 16:9 picture's place
    QVERIFY(form.lblWMInfo->isVisible());
    const QImage grab = form.lblWMInfo->grab().toImage();
    const QRect text = BoxOf(grab, Reddish).translated(form.lblWMInfo->pos());
    QVERIFY(!text.isEmpty());
    inEditor = Share(text, form.CropBoxRect());
    form.close();
  }

  FWindow->actConvert->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!FList->FConverting, 180000);
  QCOMPARE(row->lblStatu->text(), QStringLiteral("转换完成"));
  const QImage frame = TestEnv::GrabFrame(row->OutputFile(), 1.0);
  QCOMPARE(QString("%1x%2").arg(frame.width()).arg(frame.height()), size);
  const QRect picture = BoxOf(frame, Lit);
  const QRect text = BoxOf(frame, Reddish);
  QVERIFY2(!text.isEmpty(), "no watermark");
  const QRectF inFile = Share(text, picture);
  const QString seen = QString("editor %1, file %2 (picture %3,%4 %5x%6)")
                           .arg(Text(inEditor), Text(inFile))
                           .arg(picture.x()).arg(picture.y()).arg(picture.width()).arg(picture.height());
  QVERIFY2(qAbs(inFile.x() - inEditor.x()) < 0.03 && qAbs(inFile.y() - inEditor.y()) < 0.03, qPrintable(seen));
  QVERIFY2(qAbs(inFile.width() / inEditor.width() - 1) < 0.12 && qAbs(inFile.height() / inEditor.height() - 1) < 0.15,
           qPrintable(seen));
}

int main(int argc, char **argv) {
  TVConvApplication app(argc, argv);
  TestEffectsConvert test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_effects_convert.moc"
