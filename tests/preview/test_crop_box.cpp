// The crop page: the hit zones and drag rules of the box as tables, then the
// box driven with the mouse in a real editor window (masks, margin texts,
// apply, reset, loading).
#include "FMEffects.h"
#include "PreviewTestEnv.h"
#include "UnitCropBox.h"
#include "UnitPfDataAdapter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Lets the hit test table carry a cursor shape as a column, because test data is stored and
// fetched through Qt's metatype system.
Q_DECLARE_METATYPE(Qt::CursorShape)

class TestCropBox : public QObject {
  Q_OBJECT
 private slots:
  void percentTextIsCut_data();
  void percentTextIsCut();
  void hitTestOrder_data();
  void hitTestOrder();
  void dragVertical_data();
  void dragVertical();
  void dragHorizontal_data();
  void dragHorizontal();
  void moveIsClampedInsideArea_data();
  void moveIsClampedInsideArea();
  void boxFromStoredMargins();

  void init();
  void cleanup();
  void cornerResizeSetsMasksTextsAndApply();
  void cornerPressChoosesEdges();
  void flipKeepsOppositeLine();
  void moveKeepsBandInsideArea();
  void releaseAfterResetRewritesTexts();
  void loadTruncatesButShowsStoredText();
  void resetClearsEntity();
  void boxAndMasksFollowTheLetterboxedPicture_data();
  void boxAndMasksFollowTheLetterboxedPicture();
  void boxLiesOnTheUprightPicture();

 private:
  void OpenForm(std::unique_ptr<TMediaInfo> item = nullptr);
  void Drag(QPoint from, QPoint to);
  // Members are destroyed in reverse order, so even without cleanup() the form would go before the
  // item it points to, and the item before the environment.
  std::unique_ptr<TPreviewEnv> FEnv;
  std::unique_ptr<TMediaInfo> FItem;
  std::unique_ptr<TEffectForm> FForm;
};

void TestCropBox::percentTextIsCut_data() {
  QTest::addColumn<int>("pixels");
  QTest::addColumn<int>("size");
  QTest::addColumn<QString>("text");
  // The percentage is cut to four characters, decimal point included, and never rounded: 5 / 260
  // is 1.923 and gives "1.92", while 40 / 345 is 11.594 and gives "11.5", not "11.6".
  QTest::newRow("1.923 cut") << 5 << 260 << "1.92";
  QTest::newRow("11.594 cut") << 40 << 345 << "11.5";
  QTest::newRow("zero") << 0 << 260 << "0";
  // A box may reach two pixels beyond the area after a drag, which makes the margin -2; the text
  // must still read 0.
  QTest::newRow("negative counts as 0") << -2 << 345 << "0";
  QTest::newRow("whole") << 26 << 260 << "10";
  QTest::newRow("all") << 345 << 345 << "100";
}

void TestCropBox::percentTextIsCut() {
  QFETCH(int, pixels);
  QFETCH(int, size);
  QFETCH(QString, text);
  QCOMPARE(CropBox::PercentText(pixels, size), text);
}

void TestCropBox::hitTestOrder_data() {
  QTest::addColumn<QSize>("box");
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<bool>("hit");
  QTest::addColumn<Qt::CursorShape>("cursor");
  const QSize big(345, 260);
  QTest::newRow("top-left") << big << QPoint(2, 2) << true << Qt::SizeFDiagCursor;
  QTest::newRow("top-left square edge") << big << QPoint(0, 0) << true << Qt::SizeFDiagCursor;
  // The corner handle takes the pixels 0 to 3, so x = 4 is the first one outside it. A miss still
  // sets a cursor, the one for moving the box.
  QTest::newRow("just outside") << big << QPoint(4, 2) << false << Qt::SizeAllCursor;
  QTest::newRow("bottom-right") << big << QPoint(343, 258) << true << Qt::SizeFDiagCursor;
  QTest::newRow("top-right") << big << QPoint(343, 2) << true << Qt::SizeBDiagCursor;
  QTest::newRow("bottom-left") << big << QPoint(2, 258) << true << Qt::SizeBDiagCursor;
  QTest::newRow("top-middle") << big << QPoint(172, 1) << true << Qt::SizeVerCursor;
  QTest::newRow("bottom-middle") << big << QPoint(173, 259) << true << Qt::SizeVerCursor;
  QTest::newRow("left-middle") << big << QPoint(2, 130) << true << Qt::SizeHorCursor;
  QTest::newRow("right-middle") << big << QPoint(344, 131) << true << Qt::SizeHorCursor;
  QTest::newRow("inside") << big << QPoint(100, 100) << false << Qt::SizeAllCursor;
  // Small boxes: overlapping handles are decided by the order.
  QTest::newRow("4x4 all overlap") << QSize(4, 4) << QPoint(2, 2) << true << Qt::SizeFDiagCursor;
  // In an 8 x 8 box the handles overlap, and the corner has to win over the edge beside it, or a
  // small box could no longer be resized diagonally.
  QTest::newRow("8x8 top-right before top-middle") << QSize(8, 8) << QPoint(4, 3) << true << Qt::SizeBDiagCursor;
  QTest::newRow("8x8 bottom-right before left") << QSize(8, 8) << QPoint(4, 4) << true << Qt::SizeFDiagCursor;
}

void TestCropBox::hitTestOrder() {
  QFETCH(QSize, box);
  QFETCH(QPoint, point);
  QFETCH(bool, hit);
  QFETCH(Qt::CursorShape, cursor);
  // Starts as a shape that no row expects, so a HitTest that left the cursor untouched would fail,
  // on a miss as well as on a hit.
  Qt::CursorShape got = Qt::ArrowCursor;
  QCOMPARE(CropBox::HitTest(box.width(), box.height(), point, got), hit);
  QCOMPARE(got, cursor);
}

// Box (20, 10, 100, 50) in a 345 x 260 area; expected band start and size.
void TestCropBox::dragVertical_data() {
  QTest::addColumn<int>("press");
  QTest::addColumn<int>("pointer");
  QTest::addColumn<int>("top");
  QTest::addColumn<int>("height");
  // The pointer is relative to the box, so the new top line is 10 - 5 = 5. The bottom line stays
  // at 12 + 46 = 58, which leaves a height of 53.
  QTest::newRow("top up") << 2 << -5 << 5 << 53;
  QTest::newRow("top above area") << 2 << -15 << 0 << 58;
  QTest::newRow("top down") << 2 << 20 << 30 << 28;
  QTest::newRow("top onto bottom line") << 2 << 48 << 58 << 0;
  QTest::newRow("top flips past bottom") << 2 << 70 << 58 << 22;
  QTest::newRow("top flip stops at area bottom") << 2 << 400 << 58 << 202;
  // On this flip the pointer counts from the band's old top line: 12 - 10 = 2, and the height is
  // the 10 rows from there back to 12.
  QTest::newRow("bottom flips past top") << 48 << -10 << 2 << 10;
  QTest::newRow("bottom flip stops at area top") << 48 << -30 << 0 << 12;
  QTest::newRow("bottom up") << 48 << 30 << 12 << 28;
  QTest::newRow("bottom at its line") << 48 << 48 << 12 << 46;
  // The bottom line is held at the area's 260, so the height is 260 - 12 = 248.
  QTest::newRow("bottom stops at area bottom") << 48 << 400 << 12 << 248;
}

void TestCropBox::dragVertical() {
  QFETCH(int, press);
  QFETCH(int, pointer);
  QFETCH(int, top);
  QFETCH(int, height);
  // The band is the box drawn in by two pixels on each side. The edge lines the drag works with
  // are therefore 12 and 58, not the box's own 10 and 60.
  QRect band(22, 12, 96, 46);
  // The press position decides which edge moves: 2 takes the top and 48 the bottom, as the box is
  // 50 high and its last four rows belong to the bottom edge.
  CropBox::DragVertical(QRect(20, 10, 100, 50), press, pointer, 260, band);
  QCOMPARE(band, QRect(22, top, 96, height));
}

void TestCropBox::dragHorizontal_data() {
  QTest::addColumn<int>("press");
  QTest::addColumn<int>("pointer");
  QTest::addColumn<int>("left");
  QTest::addColumn<int>("width");
  // 20 - 30 = -10 is held at 0, while the right line stays at 22 + 96 = 118, so the width grows to
  // 118.
  QTest::newRow("left beyond area") << 2 << -30 << 0 << 118;
  QTest::newRow("left inward") << 2 << 50 << 70 << 48;
  QTest::newRow("left flip stops at area right") << 2 << 500 << 118 << 227;
  // As with the bottom edge, the flipped start counts from the band's old left line: 22 - 5 = 17,
  // five pixels wide.
  QTest::newRow("right flips past left") << 98 << -5 << 17 << 5;
  QTest::newRow("right inward") << 98 << 60 << 22 << 58;
  QTest::newRow("right stops at area right") << 98 << 500 << 22 << 323;
}

void TestCropBox::dragHorizontal() {
  QFETCH(int, press);
  QFETCH(int, pointer);
  QFETCH(int, left);
  QFETCH(int, width);
  QRect band(22, 12, 96, 46);
  CropBox::DragHorizontal(QRect(20, 10, 100, 50), press, pointer, 345, band);
  QCOMPARE(band, QRect(left, 12, width, 46));
}

void TestCropBox::moveIsClampedInsideArea_data() {
  QTest::addColumn<QPoint>("pointer");
  QTest::addColumn<QPoint>("topLeft");
  // The band moves by the distance from the press point (50, 25) to the pointer: (10, 5) takes it
  // from (22, 12) to (32, 17).
  QTest::newRow("follows") << QPoint(60, 30) << QPoint(32, 17);
  QTest::newRow("clamped top-left") << QPoint(-100, -100) << QPoint(0, 0);
  // The band keeps its size and stops where it touches the far edges: 345 - 96 = 249 and 260 - 46
  // = 214.
  QTest::newRow("clamped bottom-right") << QPoint(1000, 1000) << QPoint(249, 214);
}

void TestCropBox::moveIsClampedInsideArea() {
  QFETCH(QPoint, pointer);
  QFETCH(QPoint, topLeft);
  QRect band(22, 12, 96, 46);
  CropBox::MoveBand(QRect(20, 10, 100, 50), QPoint(50, 25), pointer, QSize(345, 260), band);
  QCOMPARE(band, QRect(topLeft, QSize(96, 46)));
}

void TestCropBox::boxFromStoredMargins() {
  TCropEft crop;
  crop.Top = 0.38L;  // 0.988 pixels
  // A margin of less than one pixel is cut to 0, so the box still covers the whole area.
  QCOMPARE(CropBox::BoxFromCrop(crop, 345, 260), QRect(0, 0, 345, 260));
  crop.Top = 10;
  crop.Left = 10;
  crop.Right = 10;
  // Ten percent of 345 is 34.5: the left line is cut to 34 and the right line, at 310.5, ends at
  // 310. The width is thus 276, not 345 - 34 - 34 = 277.
  QCOMPARE(CropBox::BoxFromCrop(crop, 345, 260), QRect(34, 26, 276, 234));
}

// QtTest calls this before each test function and each data row, so no case sees the hub or the
// item left by another.
void TestCropBox::init() { FEnv = std::make_unique<TPreviewEnv>(); }

// The order matters: the form was given a plain pointer to the item, and both were made while the
// environment's globals existed.
void TestCropBox::cleanup() {
  FForm.reset();
  FItem.reset();
  FEnv.reset();
}

void TestCropBox::OpenForm(std::unique_ptr<TMediaInfo> item) {
  FItem = item ? std::move(item) : TPreviewEnv::Item("video.mp4");
  FForm = std::make_unique<TEffectForm>();
  // Page 1 is the crop page. It is chosen before the item is handed over, so the editor opens on
  // it.
  FForm->FPageIndex = 1;
  FForm->SetShowItem(FItem.get());
  FForm->show();
  QCOMPARE(FForm->Item(), FItem.get());
}

// Both points are in the box's own coordinates. Once a drag has moved the box, the next one counts
// from its new top-left corner. The stop half way gives the editor more than one move event, as a
// real hand would.
void TestCropBox::Drag(QPoint from, QPoint to) {
  QWidget *box = FForm->pbPreview;
  QTest::mousePress(box, Qt::LeftButton, {}, from);
  QTest::mouseMove(box, (from + to) / 2);
  QTest::mouseMove(box, to);
  QTest::mouseRelease(box, Qt::LeftButton, {}, to);
}

void TestCropBox::cornerResizeSetsMasksTextsAndApply() {
  OpenForm();
  TEffectForm &f = *FForm;
  QCOMPARE(f.CropBoxRect(), QRect(0, 0, 345, 260));
  // Nothing has been changed yet, so there is nothing to apply.
  QVERIFY(!f.sbtbtnMarOK->isEnabled());
  Drag(QPoint(343, 258), QPoint(300, 200));   // bottom-right handle
  // The pointer sets the band's right and bottom lines to 300 and 200; the box lies two pixels
  // outside them, hence 302 x 202. The masks cover what is left: 345 - 302 = 43 and 260 - 202 =
  // 58.
  QCOMPARE(f.CropBoxRect(), QRect(0, 0, 302, 202));
  QVERIFY(f.Shape1->isHidden());
  QCOMPARE(f.spnlhideRight->width(), 43);
  QCOMPARE(f.spnlhideBtm->height(), 58);
  QCOMPARE(f.spnlhideTop->height(), 0);
  QCOMPARE(f.spnlhideLeft->width(), 0);
  QCOMPARE(f.editTop->text(), QString("0"));
  QCOMPARE(f.editLeft->text(), QString("0"));
  QCOMPARE(f.editRight->text(), QString("12.4"));   // 12.463...
  QCOMPARE(f.editBtm->text(), QString("22.3"));     // 22.307...
  QVERIFY(f.sbtbtnMarOK->isEnabled());
  QTest::mouseClick(f.sbtbtnMarOK, Qt::LeftButton);
  QVERIFY(FItem->CropEft && FItem->CropEft->Enabled);
  // The item takes the value shown in the text field, 12.4, and not the longer quotient behind it.
  QCOMPARE(double(FItem->CropEft->Right), 12.4);
  QCOMPARE(double(FItem->CropEft->Bottom), 22.3);
  QCOMPARE(double(FItem->CropEft->Top), 0.0);
}

void TestCropBox::cornerPressChoosesEdges() {
  OpenForm();
  // Top-right handle: the press is above BH - 4 (top edge) and not left of
  // BW - 4 (right edge).
  Drag(QPoint(343, 2), QPoint(200, 50));
  // The top line follows the pointer to 50, so the box starts at 48 and is 260 - 48 = 212 high.
  // The right line at 200 gives the width 202. 48 / 260 is 18.46, cut to "18.4".
  QCOMPARE(FForm->CropBoxRect(), QRect(0, 48, 202, 212));
  QCOMPARE(FForm->editTop->text(), QString("18.4"));
}

void TestCropBox::flipKeepsOppositeLine() {
  OpenForm();
  Drag(QPoint(172, 2), QPoint(172, 300));   // top edge dragged past the bottom
  QCOMPARE(FForm->CropBoxRect(), QRect(0, 256, 345, 6));
  QCOMPARE(FForm->editTop->text(), QString("98.4"));
  QCOMPARE(FForm->editBtm->text(), QString("0"));
  // Dragging the remaining strip's top edge down again stays inside the area.
  Drag(QPoint(172, 2), QPoint(172, 300));
  const QRect box = FForm->CropBoxRect();
  // Checks the band's lines, two pixels inside the box, because the box itself may stick out of
  // the area by that much.
  QVERIFY2(box.y() + 2 <= 260 && box.y() + box.height() - 2 <= 260, qPrintable(QString::number(box.y())));
  QVERIFY(FForm->editTop->text().toDouble() < 100);
}

void TestCropBox::moveKeepsBandInsideArea() {
  OpenForm();
  TEffectForm &f = *FForm;
  Drag(QPoint(343, 258), QPoint(200, 150));   // a smaller box first
  QCOMPARE(f.CropBoxRect(), QRect(0, 0, 202, 152));
  QWidget *box = f.pbPreview;
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(box, QPoint(5000, 5000));
  QVERIFY(!f.Shape1->isHidden());
  // The band is 198 x 148, the box less two pixels on each side. It stops at the area's corner
  // however far the pointer goes.
  QCOMPARE(f.Shape1->Bounds(), QRect(345 - 198, 260 - 148, 198, 148));
  QCOMPARE(f.CropBoxRect().topLeft(), QPoint(0, 0));   // moves only on release
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5000, 5000));
  QCOMPARE(f.CropBoxRect(), QRect(145, 110, 202, 152));   // 2 pixels beyond: margins 0
  QCOMPARE(f.editRight->text(), QString("0"));
  QCOMPARE(f.editBtm->text(), QString("0"));
  QCOMPARE(f.spnlhideRight->width(), 0);
  QCOMPARE(f.editLeft->text(), QString("42.0"));   // 145 / 345 = 42.028...
}

void TestCropBox::releaseAfterResetRewritesTexts() {
  OpenForm();
  TEffectForm &f = *FForm;
  QTest::mouseClick(f.sbtbtnMarCancel, Qt::LeftButton);
  // Reset writes "0%", whereas a mouse release writes a plain "0"; the two texts tell which of
  // them ran last.
  for (QLineEdit *e : {f.editTop, f.editLeft, f.editRight, f.editBtm}) QCOMPARE(e->text(), QString("0%"));
  QVERIFY(!f.sbtbtnMarOK->isEnabled());
  // A click without movement counts as a release too: it rewrites the margins from the unchanged
  // box and makes them ready to apply.
  QTest::mouseClick(f.pbPreview, Qt::LeftButton, {}, QPoint(100, 100));
  for (QLineEdit *e : {f.editTop, f.editLeft, f.editRight, f.editBtm}) QCOMPARE(e->text(), QString("0"));
  QVERIFY(f.sbtbtnMarOK->isEnabled());
}

void TestCropBox::loadTruncatesButShowsStoredText() {
  auto item = TPreviewEnv::Item("video.mp4");
  item->CropEft = std::make_unique<TCropEft>();
  item->CropEft->Enabled = true;
  item->CropEft->Top = 0.38L;
  item->CropEft->Left = 10;
  OpenForm(std::move(item));
  TEffectForm &f = *FForm;
  // The stored 0.38 % comes to 0.988 rows and vanishes from the box, but the field below must go
  // on showing 0.38, or applying again would lose it.
  QCOMPARE(f.CropBoxRect(), QRect(34, 0, 311, 260));
  QCOMPARE(f.spnlhideTop->height(), 0);
  QCOMPARE(f.spnlhideLeft->width(), 34);
  QCOMPARE(f.editTop->text(), QString("0.38"));
  QCOMPARE(f.editLeft->text(), QString("10"));
  QVERIFY(f.sbtbtnMarOK->isEnabled());
}

void TestCropBox::resetClearsEntity() {
  auto item = TPreviewEnv::Item("video.mp4");
  item->CropEft = std::make_unique<TCropEft>();
  item->CropEft->Enabled = true;
  item->CropEft->Bottom = 20;
  OpenForm(std::move(item));
  TEffectForm &f = *FForm;
  // 20 % of the 260 rows, which shows the stored crop was loaded before the reset takes it away.
  QCOMPARE(f.spnlhideBtm->height(), 52);
  QTest::mouseClick(f.sbtbtnMarCancel, Qt::LeftButton);
  QVERIFY(!FItem->CropEft);
  QCOMPARE(f.CropBoxRect(), QRect(0, 0, 345, 260));
  QCOMPARE(f.spnlhideBtm->height(), 0);
  QVERIFY(!f.sbtbtnMarOK->isEnabled());
}

// A 16:9 clip is letterboxed in the 345 x 260 panel: the picture is
// 345 x 194 at y 33. The box, the masks and the percentages are the
// picture's, so a mask covers exactly the share of the picture that the
// conversion cuts.
void TestCropBox::boxAndMasksFollowTheLetterboxedPicture_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<QRect>("topMask");     // in video panel coordinates
  QTest::addColumn<QRect>("bottomMask");
  QTest::addColumn<QString>("top");
  QTest::addColumn<QString>("bottom");
  QTest::addColumn<QString>("left");
  // The top line goes to 21, so the box starts at 19 and the mask covers 19 rows from the
  // picture's top at 33. 19 / 194 is 9.793, cut to "9.79"; the empty bottom mask sits at 33 + 194
  // = 227.
  QTest::newRow("top edge down 19 of 194 rows") << QPoint(172, 2) << QPoint(172, 21) << QRect(0, 19, 345, 175)
                                                << QRect(0, 33, 345, 19) << QRect(0, 227, 345, 0) << "9.79" << "0" << "0";
  // The bottom line at 99 makes the box 101 high. The mask starts at 33 + 101 = 134 and covers the
  // other 93 rows, 47.93 % of 194.
  QTest::newRow("bottom edge up to the middle") << QPoint(172, 192) << QPoint(172, 99) << QRect(0, 0, 345, 101)
                                                << QRect(0, 33, 345, 0) << QRect(0, 134, 345, 93) << "0" << "47.9" << "0";
  QTest::newRow("corner: a tenth off top and left") << QPoint(2, 2) << QPoint(36, 21) << QRect(34, 19, 311, 175)
                                                    << QRect(0, 33, 345, 19) << QRect(0, 227, 345, 0) << "9.79" << "0"
                                                    << "9.85";
}

void TestCropBox::boxAndMasksFollowTheLetterboxedPicture() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  OpenForm(TPreviewEnv::Item("bands169.mp4"));
  TEffectForm &f = *FForm;
  QCOMPARE(f.PictureArea(), QRect(0, 33, 345, 194));
  QCOMPARE(f.CropBoxRect(), QRect(0, 0, 345, 194));
  Drag(from, to);
  QTEST(f.CropBoxRect(), "box");
  // The masks' positions are taken in the coordinates of the whole video panel, so the black bars
  // around the picture count, unlike in CropBoxRect().
  auto inPanel = [&](QWidget *mask) { return QRect(mask->mapTo(f.spnlOriginalVdo, QPoint(0, 0)), mask->size()); };
  QTEST(inPanel(f.spnlhideTop), "topMask");
  QTEST(inPanel(f.spnlhideBtm), "bottomMask");
  QTEST(f.editTop->text(), "top");
  QTEST(f.editBtm->text(), "bottom");
  QTEST(f.editLeft->text(), "left");
  QTest::mouseClick(f.sbtbtnMarOK, Qt::LeftButton);
  QVERIFY(FItem->CropEft && FItem->CropEft->Enabled);
  // The number kept in the item must print as the same text, so nothing is lost between the field
  // and the stored margin.
  QCOMPARE(CropBox::FloatText(FItem->CropEft->Top), f.editTop->text());
  QCOMPARE(CropBox::FloatText(FItem->CropEft->Bottom), f.editBtm->text());

  // Opened again, the stored percentages give the same box on the picture
  // (up to the pixel that loading truncates).
  const QRect applied = f.CropBoxRect();
  auto again = TPreviewEnv::Item("bands169.mp4");
  again->CropEft = std::make_unique<TCropEft>(*FItem->CropEft);
  // The old form has to go before FItem is replaced, because it still points to the item that the
  // assignment frees.
  FForm.reset();
  FItem = std::move(again);
  FForm = std::make_unique<TEffectForm>();
  FForm->FPageIndex = 1;
  FForm->SetShowItem(FItem.get());
  FForm->show();
  const QRect loaded = FForm->CropBoxRect();
  // Cut percentages can lose a pixel on the way back: 19 rows are stored as 9.79, and 9.79 % of
  // 194 is 18.99, which loads as 18.
  for (int d : {loaded.x() - applied.x(), loaded.y() - applied.y(), loaded.width() - applied.width(),
                loaded.height() - applied.height()})
    QVERIFY2(qAbs(d) <= 1, qPrintable(QStringLiteral("applied %1,%2 %3x%4, loaded %5,%6 %7x%8")
                                          .arg(applied.x()).arg(applied.y()).arg(applied.width()).arg(applied.height())
                                          .arg(loaded.x()).arg(loaded.y()).arg(loaded.width()).arg(loaded.height())));
}

void TestCropBox::boxLiesOnTheUprightPicture() {
  // The 4:3 clip with a quarter-turn display matrix is shown upright (3:4),
  // so the box and its percentages are of the portrait picture.
  OpenForm(TPreviewEnv::Item("bandsrotated.mp4"));
  TEffectForm &f = *FForm;
  // At the full height of 260 a 3:4 picture is 195 wide, centred with (345 - 195) / 2 = 75 pixels
  // on either side.
  QCOMPARE(f.PictureArea(), QRect(75, 0, 195, 260));
  QCOMPARE(f.CropBoxRect(), QRect(0, 0, 195, 260));
  Drag(QPoint(97, 2), QPoint(97, 28));
  QCOMPARE(f.CropBoxRect(), QRect(0, 26, 195, 234));
  // 26 of 260 rows is exactly a tenth. Measured against another height, such as that of the
  // picture lying on its side, the text would differ.
  QCOMPARE(f.editTop->text(), QStringLiteral("10"));
  QCOMPARE(f.editLeft->text(), QStringLiteral("0"));
}

// The editor is a real window, so the test needs the main function that creates a QApplication.
QTEST_MAIN(TestCropBox)
#include "test_crop_box.moc"
