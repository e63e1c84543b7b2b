// The watermark page: the sample label placed inside the crop box, apply
// with and without a chosen font, blanks-only text, reset and loading.
#include "FMEffects.h"
#include "PreviewTestEnv.h"
#include "UnitCropBox.h"
#include "UnitFontDialog.h"
#include "UnitWaterMarkStamp.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {
// The sample's pixel size for a font of these points: the conversion's rule
// on the crop box.
int SamplePixels(const TEffectForm &f, int points) {
  QFont font;
  font.setPointSize(points);
  // The offsets are 0 because only the font size is wanted. The box is read at the time of the
  // call, so the result fits the crop box as it stands then.
  return PlaceWaterMark(font, 0, 0, f.CropBoxRect()).Font.pixelSize();
}
}  // namespace

// Each test works on a fresh item and opens the form itself through Open, which lets a test put a
// stored watermark into the item before the form loads it.
class TestWaterMarkPage : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void newWindowShowsSampleUnstored();
  void placementFollowsCropBox();
  void applyWithoutFontStoresEmptyFontFields();
  void blanksOnlyCannotBeApplied();
  void chosenFontIsStored();
  void resetRemovesWaterMarkKeepsChosenFont();
  void loadShowsStoredWaterMark();
  void untickedBoxRemovesTheWaterMarkWhenApplied_data();
  void untickedBoxRemovesTheWaterMarkWhenApplied();
  void sampleShrinksWithTheCropBox();

 private:
  TEffectForm &Open();
  void Drag(QPoint from, QPoint to);
  void ChooseFont(const QFont &font, const QColor &color);
  std::unique_ptr<TPreviewEnv> FEnv;
  std::unique_ptr<TMediaInfo> FItem;
  std::unique_ptr<TEffectForm> FForm;
};

void TestWaterMarkPage::init() {
  FEnv = std::make_unique<TPreviewEnv>();
  FItem = TPreviewEnv::Item("video.mp4");
}

// The form goes first because it was given a raw pointer to the item.
void TestWaterMarkPage::cleanup() {
  FForm.reset();
  FItem.reset();
  FEnv.reset();
}

// Opens a new form on the shared item. An earlier form is destroyed by the assignment, so
// references from a previous call are no longer valid; the item and what was applied to it remain.
TEffectForm &TestWaterMarkPage::Open() {
  FForm = std::make_unique<TEffectForm>();
  // Set before the item is loaded and the form is shown, so that the form comes up on the
  // watermark page.
  FForm->FPageIndex = 2;
  FForm->SetShowItem(FItem.get());
  FForm->show();
  return *FForm;
}

// Points are in pbPreview's coordinates. Where the press lands decides the effect: on a corner
// handle the drag resizes the crop box, inside the box it moves it.
void TestWaterMarkPage::Drag(QPoint from, QPoint to) {
  QTest::mousePress(FForm->pbPreview, Qt::LeftButton, {}, from);
  QTest::mouseMove(FForm->pbPreview, to);
  QTest::mouseRelease(FForm->pbPreview, Qt::LeftButton, {}, to);
}

// Presses the font button and confirms the dialog with this font and colour.
void TestWaterMarkPage::ChooseFont(const QFont &font, const QColor &color) {
  TFontColorDialog *dlg = FForm->dlgFontWMText;
  // Scheduled before the click, because the click opens the dialog and does not return until it is
  // closed. The timer fires in the dialog's own event loop, and font and colour are captured by
  // value for that later moment.
  QTimer::singleShot(0, dlg, [dlg, font, color] {
    QTRY_VERIFY(dlg->isVisible());
    dlg->SetFont(font);
    dlg->SetColor(color);
    dlg->accept();
  });
  QTest::mouseClick(FForm->btnWMFont, Qt::LeftButton);
}

void TestWaterMarkPage::newWindowShowsSampleUnstored() {
  TEffectForm &f = Open();
  QVERIFY(f.chkAlowWM->isChecked());
  QVERIFY(f.editWMContent->isEnabled() && f.btnWMFont->isEnabled());
  // The position fields and the apply button wait for a text; the sample caption does not count as
  // one.
  QVERIFY(!f.editWRTop->isEnabled() && !f.editWRLeft->isEnabled() && !f.sbtbtnWMOK->isEnabled());
  QVERIFY(f.lblWMInfo->isVisible());
  QCOMPARE(f.lblWMInfo->text(), QString("示例水印文字"));
  QCOMPARE(f.lblWMInfo->pos(), QPoint(0, 0));
  // The sample is only display: opening the page must not create a watermark in the item.
  QVERIFY(!FItem->WaterMarkEft);
  // Ampersands are shown as they are.
  QTest::keyClicks(f.editWMContent, "A&B");
  QCOMPARE(f.lblWMInfo->text(), QString("A&B"));
  // Plain text also keeps a text that looks like markup from being rendered as such.
  QCOMPARE(f.lblWMInfo->textFormat(), Qt::PlainText);
}

void TestWaterMarkPage::placementFollowsCropBox() {
  TEffectForm &f = Open();
  // The box starts as the whole 345 x 260 preview. Moving the top-left corner by (20, 10) leaves
  // 325 x 250, and moving the other corner by (-225, -200) then leaves 100 x 50.
  Drag(QPoint(2, 2), QPoint(22, 12));      // top-left handle: box (20, 10, 325, 250)
  Drag(QPoint(323, 248), QPoint(98, 48));  // bottom-right handle: box (20, 10, 100, 50)
  QCOMPARE(f.CropBoxRect(), QRect(20, 10, 100, 50));
  QTest::keyClicks(f.editWMContent, "Mark");
  QCOMPARE(f.lblWMInfo->pos(), QPoint(20, 10));
  // Top and left are percentages of the crop box, not pixels: 50 % of the height 50 is 25, and 10
  // % of the width 100 is 10.
  f.editWRTop->setValue(50);
  f.editWRLeft->setValue(10);
  QCOMPARE(f.lblWMInfo->pos(), QPoint(30, 35));   // left 20 + 10, top 10 + 25
  // After moving the box the label keeps its percentages inside it.
  Drag(QPoint(50, 25), QPoint(80, 45));
  // The drag began inside the box, so it shifts the box by (30, 20) and keeps its size.
  QCOMPARE(f.CropBoxRect(), QRect(50, 30, 100, 50));
  // The new corner (50, 30) plus the unchanged offsets 10 and 25.
  QCOMPARE(f.lblWMInfo->pos(), QPoint(60, 55));
}

void TestWaterMarkPage::applyWithoutFontStoresEmptyFontFields() {
  TEffectForm &f = Open();
  QTest::keyClicks(f.editWMContent, "  Hi  ");
  f.editWRTop->setValue(20);
  f.editWRLeft->setValue(30);
  QVERIFY(f.sbtbtnWMOK->isEnabled());
  QTest::mouseClick(f.sbtbtnWMOK, Qt::LeftButton);
  QVERIFY(FItem->WaterMarkEft);
  const TWarterMarkEft &wm = *FItem->WaterMarkEft;
  QVERIFY(wm.Enabled);
  QCOMPARE(wm.Text, QString("  Hi  "));   // not trimmed
  QCOMPARE(double(wm.Top), 20.0);
  QCOMPARE(double(wm.Left), 30.0);
  // An empty name with size 0 records that no font was chosen, so the look of the sample is not
  // stored as if the user had picked it.
  QCOMPARE(wm.FontName, QString());
  QCOMPARE(wm.FontSize, 0);
  QVERIFY(f.sbtbtnWMOK->isEnabled());
}

void TestWaterMarkPage::blanksOnlyCannotBeApplied() {
  TEffectForm &f = Open();
  QTest::keyClicks(f.editWMContent, "   ");
  // Blanks count as no text here, although blanks around a real text are stored untouched.
  QVERIFY(!f.sbtbtnWMOK->isEnabled() && !f.editWRTop->isEnabled());
  QCOMPARE(f.lblWMInfo->text(), QString("示例水印文字"));   // the caption stays
  // The button that finishes the whole form has to respect the rule too, not just the page's own
  // disabled button.
  QTest::mouseClick(f.btnAllEffect, Qt::LeftButton);
  QVERIFY(!FItem->WaterMarkEft);
}

void TestWaterMarkPage::chosenFontIsStored() {
  TEffectForm &f = Open();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(20);
  font.setBold(true);
  font.setItalic(true);
  ChooseFont(font, QColor(255, 0, 0));
  QVERIFY(f.ChosenFont());
  // The label does not use 20 directly: the point size is converted to pixels for the current crop
  // box, while the item stores the 20 itself.
  QCOMPARE(f.lblWMInfo->font().pixelSize(), SamplePixels(f, 20));
  QCOMPARE(f.lblWMInfo->font().family(), font.family());
  QVERIFY(f.lblWMInfo->font().bold());
  QCOMPARE(f.lblWMInfo->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  QTest::keyClicks(f.editWMContent, "Red");
  QTest::mouseClick(f.sbtbtnWMOK, Qt::LeftButton);
  const TWarterMarkEft &wm = *FItem->WaterMarkEft;
  QCOMPARE(wm.FontName, f.ChosenFont()->Font.family());
  QVERIFY(!wm.FontName.isEmpty());
  QCOMPARE(wm.FontSize, 20);
  // Red sits in the lowest byte, the reverse of the usual RGB order, so pure red is 0x0000FF and
  // not 0xFF0000.
  QCOMPARE(wm.FontColor, uint32_t(0x0000FF));   // $BBGGRR
  QCOMPARE(wm.FontStyle, int32_t(fsBold | fsItalic));
}

void TestWaterMarkPage::resetRemovesWaterMarkKeepsChosenFont() {
  TEffectForm &f = Open();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(16);
  ChooseFont(font, Qt::blue);
  QTest::keyClicks(f.editWMContent, "Gone");
  f.editWRTop->setValue(40);
  QTest::mouseClick(f.sbtbtnWMOK, Qt::LeftButton);
  // The watermark was applied first, so the reset has to remove a stored one and not just clear
  // the fields.
  QTest::mouseClick(f.sbtbtnWMCancel, Qt::LeftButton);
  QVERIFY(!FItem->WaterMarkEft);
  QVERIFY(!f.chkAlowWM->isChecked());
  QVERIFY(!f.editWMContent->isEnabled() && !f.btnWMFont->isEnabled());
  QVERIFY(f.lblWMInfo->isHidden());
  QCOMPARE(f.editWMContent->text(), QString());
  QCOMPARE(f.editWRTop->value(), 0);
  QVERIFY(!f.sbtbtnWMOK->isEnabled());
  QCOMPARE(f.lblWMInfo->text(), QString("示例水印文字"));
  QCOMPARE(f.lblWMInfo->palette().color(QPalette::WindowText), QColor(Qt::white));
  QCOMPARE(f.lblWMInfo->font().pixelSize(), SamplePixels(f, 18));   // the conversion's default size
  QCOMPARE(f.lblWMInfo->font().family(), DefaultWaterMarkFont().family());
  // The chosen font survives the reset: a later apply stores it again.
  f.chkAlowWM->setChecked(true);
  QTest::keyClicks(f.editWMContent, "Back");
  QTest::mouseClick(f.sbtbtnWMOK, Qt::LeftButton);
  // 16 is the size chosen before the reset; a forgotten choice would have stored 0.
  QCOMPARE(FItem->WaterMarkEft->FontSize, 16);
}

void TestWaterMarkPage::loadShowsStoredWaterMark() {
  // Filled in before Open, because the form takes its fields from the item when it is loaded.
  FItem->WaterMarkEft = std::make_unique<TWarterMarkEft>();
  // This reference is read again after the apply below, so applying has to update the existing
  // watermark and not replace the object.
  TWarterMarkEft &wm = *FItem->WaterMarkEft;
  wm.Enabled = true;
  wm.Text = "Logo";
  wm.Top = 20;
  wm.Left = 30;
  wm.FontName = "DejaVu Sans";
  wm.FontSize = 14;
  wm.FontColor = 0x00FF00;   // green
  wm.FontStyle = fsUnderline;
  TEffectForm &f = Open();
  QVERIFY(f.chkAlowWM->isChecked());
  QCOMPARE(f.editWMContent->text(), QString("Logo"));
  QCOMPARE(f.editWRTop->value(), 20);
  QCOMPARE(f.editWRLeft->value(), 30);
  QCOMPARE(f.lblWMInfo->text(), QString("Logo"));
  // Fractions of a pixel are dropped: 30 % of 345 is 103.5 and gives 103, while 20 % of 260 is
  // exactly 52.
  QCOMPARE(f.lblWMInfo->pos(), QPoint(103, 52));   // 30 % of 345, 20 % of 260
  QCOMPARE(f.lblWMInfo->font().pixelSize(), SamplePixels(f, 14));
  QVERIFY(f.lblWMInfo->font().underline());
  QCOMPARE(f.lblWMInfo->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  // Loading a stored font does not count as choosing one, which is why the apply below leaves the
  // font fields alone.
  QVERIFY(!f.ChosenFont());
  // Apply without a new font choice keeps the stored font fields.
  f.editWRLeft->setValue(5);
  QTest::mouseClick(f.sbtbtnWMOK, Qt::LeftButton);
  QCOMPARE(double(wm.Left), 5.0);
  QCOMPARE(wm.FontName, QString("DejaVu Sans"));
  QCOMPARE(wm.FontSize, 14);
  QCOMPARE(wm.FontColor, uint32_t(0x00FF00));
}

void TestWaterMarkPage::untickedBoxRemovesTheWaterMarkWhenApplied_data() {
  QTest::addColumn<QString>("by");   // "apply": the page's button, "done": "完成"
  QTest::newRow("apply") << "apply";
  QTest::newRow("done") << "done";
}

// Unticking alone removes nothing; applying then takes the watermark off,
// and the next opening shows none.
void TestWaterMarkPage::untickedBoxRemovesTheWaterMarkWhenApplied() {
  QFETCH(QString, by);
  TEffectForm &f = Open();
  QTest::keyClicks(f.editWMContent, "Gone");
  QTest::mouseClick(f.sbtbtnWMOK, Qt::LeftButton);
  QVERIFY(FItem->WaterMarkEft);
  f.chkAlowWM->setChecked(false);
  QVERIFY(FItem->WaterMarkEft);
  // The button must stay usable with the box unticked, since pressing it is what removes the
  // stored watermark.
  QVERIFY(f.sbtbtnWMOK->isEnabled());
  QTest::mouseClick(by == "apply" ? f.sbtbtnWMOK : f.btnAllEffect, Qt::LeftButton);
  QVERIFY(!FItem->WaterMarkEft);
  QVERIFY(!f.chkAlowWM->isChecked());
  // Replaces the form, so f is no longer valid from here on. The new form sees only what the item
  // holds.
  TEffectForm &again = Open();
  QVERIFY(again.editWMContent->text().isEmpty());
}

// The sample keeps its share of the picture: a box half as high halves it,
// as the conversion halves the text on a picture half as high.
void TestWaterMarkPage::sampleShrinksWithTheCropBox() {
  TEffectForm &f = Open();
  QTest::keyClicks(f.editWMContent, "Mark");
  // Measured before the drag, as the size for the full box that the shrunken one is compared with.
  const int full = f.lblWMInfo->font().pixelSize();
  const QRect box = f.CropBoxRect();
  // Grabs the bottom-right handle two pixels inside the corner. For a 345 x 260 box it moves from
  // (343, 258) to (172, 130), which leaves a height of 132, about 0.51 of the old one and below
  // the 0.6 checked next.
  Drag(QPoint(box.width() - 2, box.height() - 2), QPoint(box.width() / 2, box.height() / 2));
  QVERIFY(f.CropBoxRect().height() < box.height() * 0.6);
  const double ratio = double(f.lblWMInfo->font().pixelSize()) / full;
  const double boxRatio = double(f.CropBoxRect().height()) / box.height();
  // Pixel sizes are whole numbers, so the two ratios cannot match exactly; a difference below 0.1
  // is accepted.
  QVERIFY2(qAbs(ratio - boxRatio) < 0.1, qPrintable(QString("text %1, box %2").arg(ratio).arg(boxRatio)));
}

QTEST_MAIN(TestWaterMarkPage)
#include "test_watermark_page.moc"
