// The crop page: the box in the edit area, its masks over the video panel
// and the four margin texts.
#include "FMEffects.h"

#include "EntyMediaInfo.h"
#include "UnitCropBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Builds one caption and its margin box side by side. The box is read-only, so its text comes from
// code: UpdateCropTexts after a drag, LoadCrop from a stored crop, ResetCrop on a reset.
QLineEdit *MarginBox(QWidget *parent, const char *name, const QString &caption, int x) {
  auto *label = new QLabel(caption, parent);
  // Skips the four letters of "edit": "editTop" gives "lblMarTop". A name shorter than four
  // characters would read past its end.
  label->setObjectName(QStringLiteral("lblMar") + QString::fromLatin1(name + 4));
  label->setGeometry(x, 50, 80, 20);
  auto *box = new QLineEdit(QStringLiteral("0"), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(true);
  box->setGeometry(x + 80, 48, 46, 24);
  return box;
}

double ReadPercent(const QLineEdit *box) {
  QString text = box->text().trimmed();
  if (text.endsWith(QLatin1Char('%'))) text.chop(1);
  return text.toDouble();
}
}  // namespace

void TEffectForm::BuildCropPage() {
  QWidget *page = tsMargin;
  lblClipTips = new QLabel(
      tr("提示: 您可以拖动和缩放 [视频编辑区] 的蓝色框体以此来更改视频图像的大小和边距, "
         "在视频预览区可以看到更改后的效果."),
      page);
  lblClipTips->setObjectName(QStringLiteral("lblClipTips"));
  lblClipTips->setWordWrap(true);
  lblClipTips->setGeometry(10, 4, 690, 36);
  editTop = MarginBox(page, "editTop", tr("上边距(%)："), 10);
  editLeft = MarginBox(page, "editLeft", tr("左边距(%)："), 140);
  editRight = MarginBox(page, "editRight", tr("右边距(%)："), 270);
  editBtm = MarginBox(page, "editBtm", tr("下边距(%)："), 400);
  sbtbtnMarOK = new QPushButton(tr("应用"), page);
  sbtbtnMarOK->setObjectName(QStringLiteral("sbtbtnMarOK"));
  sbtbtnMarOK->setGeometry(535, 46, 75, 28);
  sbtbtnMarOK->setEnabled(false);
  sbtbtnMarOK->setAutoDefault(false);
  sbtbtnMarCancel = new QPushButton(tr("重置图像"), page);
  sbtbtnMarCancel->setObjectName(QStringLiteral("sbtbtnMarCancel"));
  sbtbtnMarCancel->setGeometry(615, 46, 85, 28);
  sbtbtnMarCancel->setAutoDefault(false);
  // One handler serves the four boxes. The box pointer is captured by value because the loop
  // variable is gone by the time the signal fires.
  for (QLineEdit *box : {editTop, editLeft, editRight, editBtm})
    connect(box, &QLineEdit::textChanged, this, [this, box] { editTopChange(box); });
  connect(sbtbtnMarOK, &QPushButton::clicked, this, &TEffectForm::ApplyCrop);
  connect(sbtbtnMarCancel, &QPushButton::clicked, this, &TEffectForm::ResetCrop);
}

// The widget's own geometry is the one record of the crop box. Its origin is the top left corner
// of the picture, so an uncropped box is (0, 0, width, height) of PictureArea.
QRect TEffectForm::CropBoxRect() const { return pbPreview->geometry(); }

QRect TEffectForm::PictureArea() const { return FCropArea->geometry(); }

// An empty or unchanged area is ignored, so the current box survives a reopening at the same size.
// Otherwise both area widgets are resized first, because LoadCrop and UpdateMasks measure against
// PictureArea. Without a stored crop the box goes back to the whole picture.
void TEffectForm::SetPictureArea(const QRect &area) {
  if (area.isEmpty() || area == PictureArea()) return;
  FCropArea->setGeometry(area);
  FMaskArea->setGeometry(area);
  // A stored crop keeps its margins on the picture's new place, and the
  // sample its percentages inside it.
  if (FItem && FItem->CropEft) LoadCrop();
  else SetCropBox(QRect(QPoint(0, 0), area.size()));
  UpdateMasks();
  PlaceWaterMarkLabel();
}

// Moves the box alone. Masks and margin texts don't follow by themselves, so callers refresh them
// afterwards.
void TEffectForm::SetCropBox(const QRect &box) {
  if (pbPreview->geometry() != box) pbPreview->setGeometry(box);
}

// Covers what lies outside the box. With an area of 400x300 and a box at (40, 30) sized 320x240,
// the right margin is 400 - 320 - 40 = 40 and the bottom one 300 - 240 - 30 = 30, so the bottom
// mask starts at y 270. The qMax calls keep a box that sticks out of the area from giving a mask a
// negative size. Side masks run the full height and overlap the others in the corners.
void TEffectForm::UpdateMasks() {
  const QRect b = CropBoxRect();
  const int areaW = PictureArea().width(), areaH = PictureArea().height();
  const int top = qMax(0, b.y());
  const int left = qMax(0, b.x());
  const int right = qMax(0, areaW - b.width() - b.x());
  const int bottom = qMax(0, areaH - b.height() - b.y());
  spnlhideTop->setGeometry(0, 0, areaW, top);
  spnlhideBtm->setGeometry(0, areaH - bottom, areaW, bottom);
  spnlhideLeft->setGeometry(0, 0, left, areaH);
  spnlhideRight->setGeometry(areaW - right, 0, right, areaH);
}

namespace {
// setText moves the cursor and drops the selection, so a box whose text is already right is left
// alone.
void SetTextIfChanged(QLineEdit *box, const QString &text) {
  if (box->text() != text) box->setText(text);
}
}  // namespace

// Turns the pixel margins of the box into percentages: top and bottom against the height of the
// area, left and right against its width. These texts are what ApplyCrop later stores.
void TEffectForm::UpdateCropTexts() {
  const QRect b = CropBoxRect();
  const int areaW = PictureArea().width(), areaH = PictureArea().height();
  SetTextIfChanged(editTop, CropBox::PercentText(b.y(), areaH));
  SetTextIfChanged(editLeft, CropBox::PercentText(b.x(), areaW));
  SetTextIfChanged(editRight, CropBox::PercentText(areaW - b.width() - b.x(), areaW));
  SetTextIfChanged(editBtm, CropBox::PercentText(areaH - b.height() - b.y(), areaH));
}

void TEffectForm::editTopChange(QLineEdit *box) {
  sbtbtnMarOK->setEnabled(box->text() != QStringLiteral("0%"));
}

// Starts a drag. A left press decides between resizing and moving; pbPreviewMouseMove then changes
// only the band Shape1, and pbPreviewMouseUp copies the band to the box.
void TEffectForm::pbPreviewMouseDown(Qt::MouseButton button, QPoint p) {
  FMouseActive = true;
  pbPreview->update();
  if (button != Qt::LeftButton) return;
  // The press point is relative to the box. It stays comparable with later points because the box
  // itself doesn't move until the release.
  FPressX = p.x();
  FPressY = p.y();
  const QRect b = CropBoxRect();
  Qt::CursorShape cursor = Qt::SizeAllCursor;
  // A true result makes this drag a resize, and the cursor shape doubles as its direction:
  // pbPreviewMouseMove switches on FResizeCursor.
  if (CropBox::HitTest(b.width(), b.height(), p, cursor)) {
    FResizing = true;
    FResizeCursor = cursor;
  }
  pbPreview->setCursor(cursor);
  // The band lies 2 pixels inside the box on each side: a box of 100x80 at (10, 10) gives a band
  // of 96x76 at (12, 12). pbPreviewMouseUp adds the same 2 and 4 back, so these numbers must
  // change together.
  Shape1->SetBounds(QRect(b.x() + 2, b.y() + 2, b.width() - 4, b.height() - 4));
}

void TEffectForm::pbPreviewMouseMove(Qt::MouseButtons buttons, QPoint p) {
  if (!FMouseActive) return;
  const QRect b = CropBoxRect();
  const int areaW = PictureArea().width(), areaH = PictureArea().height();
  Qt::CursorShape cursor = Qt::SizeAllCursor;
  // Only the cursor matters here, so the result is dropped. A resize under way keeps the direction
  // saved at the press, even when the pointer crosses into another zone.
  CropBox::HitTest(b.width(), b.height(), p, cursor);
  pbPreview->setCursor(cursor);
  QRect band = Shape1->Bounds();
  if (FResizing) {
    Shape1->show();
    Shape1->setCursor(Qt::CursorShape(FResizeCursor));
    switch (FResizeCursor) {
      case Qt::SizeHorCursor:
        CropBox::DragHorizontal(b, FPressX, p.x(), areaW, band);
        break;
      case Qt::SizeVerCursor:
        CropBox::DragVertical(b, FPressY, p.y(), areaH, band);
        break;
      default:  // the corners resize both ways
        // Both calls work on the same band in turn, so a corner drag combines the two results.
        CropBox::DragVertical(b, FPressY, p.y(), areaH, band);
        CropBox::DragHorizontal(b, FPressX, p.x(), areaW, band);
        break;
    }
    Shape1->SetBounds(band);
  } else if (buttons & Qt::LeftButton) {
    Shape1->show();
    // The offset is taken from the press point and the box as it was at the press, not from the
    // previous move, so rounding can't add up over a long drag.
    CropBox::MoveBand(b, QPoint(FPressX, FPressY), p, QSize(areaW, areaH), band);
    Shape1->SetBounds(band);
  }
}

void TEffectForm::pbPreviewMouseUp(Qt::MouseButton, QPoint) {
  const QRect b = CropBoxRect();
  const QRect band = Shape1->Bounds();
  if (FResizing) {
    FResizing = false;
    FResizeCursor = 0;
    // The size is compared with the inset added back. A box 100 wide has a band of 96, and 96 + 4
    // = 100 means no change; a band dragged to 116 makes the box 120 wide.
    if (band.width() + 4 != b.width() || band.height() + 4 != b.height())
      SetCropBox(QRect(band.x() - 2, band.y() - 2, band.width() + 4, band.height() + 4));
  } else if (!Shape1->isHidden()) {
    // The band is shown only once the pointer has moved, so a plain click doesn't get here. A move
    // keeps the width and height of the box.
    SetCropBox(QRect(band.x() - 2, band.y() - 2, b.width(), b.height()));
  }
  Shape1->hide();
  // These read the box geometry, so they have to come after SetCropBox. The watermark sample is
  // placed relative to the box as well and follows it.
  UpdateMasks();
  UpdateCropTexts();
  if (chkAlowWM->isChecked() && !editWMContent->text().trimmed().isEmpty()) PlaceWaterMarkLabel();
}

// Needs an item with a stored crop; both pointers are used unchecked. The texts come from the
// stored numbers and not from the box, because the box has whole pixels: 12.5% of 301 is 37.625,
// which would not read back as 12.5.
void TEffectForm::LoadCrop() {
  const TCropEft &crop = *FItem->CropEft;
  SetCropBox(CropBox::BoxFromCrop(crop, PictureArea().width(), PictureArea().height()));
  UpdateMasks();
  SetTextIfChanged(editTop, CropBox::FloatText(crop.Top));
  SetTextIfChanged(editLeft, CropBox::FloatText(crop.Left));
  SetTextIfChanged(editRight, CropBox::FloatText(crop.Right));
  SetTextIfChanged(editBtm, CropBox::FloatText(crop.Bottom));
}

// Stores the percentages shown in the texts, not pixels, so the crop doesn't depend on the size of
// the edit area. The crop object is created on the first use and overwritten later.
void TEffectForm::ApplyCrop() {
  if (!FItem) return;
  if (!FItem->CropEft) FItem->CropEft = std::make_unique<TCropEft>();
  TCropEft &crop = *FItem->CropEft;
  crop.Enabled = true;
  crop.Left = ReadPercent(editLeft);
  crop.Top = ReadPercent(editTop);
  crop.Right = ReadPercent(editRight);
  crop.Bottom = ReadPercent(editBtm);
}

void TEffectForm::ResetCrop() {
  for (QLineEdit *box : {editBtm, editRight, editTop, editLeft}) box->setText(QStringLiteral("0%"));
  SetCropBox(QRect(QPoint(0, 0), PictureArea().size()));
  UpdateMasks();
  if (FItem) FItem->CropEft.reset();
  // Boxes that already read "0%" send no textChanged, so the button is switched off here directly.
  sbtbtnMarOK->setEnabled(false);
}
