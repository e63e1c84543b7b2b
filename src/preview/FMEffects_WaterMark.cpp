// The watermark page: text, font and position of the text drawn on every
// output picture, previewed by a sample label placed inside the crop box.
#include "FMEffects.h"

#include "EntyMediaInfo.h"
#include "UnitCropBox.h"
#include "UnitFontDialog.h"
#include "UnitWaterMarkStamp.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

static_assert(TEffectForm::PH == WaterMarkDesignHeight, "font sizes are picked on the edit panel");

namespace {
// The macro marks the text for translation under the class's context. The later tr(SampleText)
// gets a variable, from which the translation tools can't collect a string.
const char *const SampleText = QT_TRANSLATE_NOOP("TEffectForm", "示例水印文字");

// Until a font is chosen the sample shows the conversion's own default, so
// it covers the share of the picture the text will.
QFont SampleFont() {
  QFont font = DefaultWaterMarkFont();
  font.setPointSize(18);
  return font;
}

// Colours are stored as 0x00BBGGRR.
QColor FromStoredColor(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
// Red goes into the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x00563412. Alpha is
// dropped. FromStoredColor takes the bytes apart in the same order.
uint32_t ToStoredColor(const QColor &c) {
  return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

// Packs the four style switches into one number, a bit each. StoredFont tests the same bits, so a
// new style has to be added in both.
int32_t ToStyle(const QFont &font) {
  int32_t style = 0;
  if (font.bold()) style |= fsBold;
  if (font.italic()) style |= fsItalic;
  if (font.underline()) style |= fsUnderline;
  if (font.strikeOut()) style |= fsStrikeOut;
  return style;
}

QFont StoredFont(const TWarterMarkEft &wm) {
  QFont font(wm.FontName);
  // Qt needs a point size above zero. HasStoredFont rejects only 0, so a negative size can get
  // this far and becomes 9.
  font.setPointSize(wm.FontSize > 0 ? wm.FontSize : 9);
  font.setBold(wm.FontStyle & fsBold);
  font.setItalic(wm.FontStyle & fsItalic);
  font.setUnderline(wm.FontStyle & fsUnderline);
  font.setStrikeOut(wm.FontStyle & fsStrikeOut);
  return font;
}

// Accepts null. A watermark can be stored without a font, when none was chosen before applying;
// callers then keep the font they already have.
bool HasStoredFont(const TWarterMarkEft *wm) { return wm && !wm->FontName.isEmpty() && wm->FontSize != 0; }

// Builds a caption, a box for whole percentages and a percent sign in one row. The box starts
// disabled and is switched on by editWMContentChange once there is text to place.
QSpinBox *PercentBox(QWidget *parent, const QString &label, const char *labelName, const char *name,
                     const char *perName, int x) {
  auto *caption = new QLabel(label, parent);
  caption->setObjectName(QString::fromLatin1(labelName));
  caption->setGeometry(x, 66, 62, 20);
  auto *box = new QSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(0, 100);
  box->setSingleStep(1);
  box->setValue(0);
  box->setGeometry(x + 64, 64, 56, 24);
  box->setEnabled(false);
  auto *per = new QLabel(QStringLiteral("%"), parent);
  per->setObjectName(QString::fromLatin1(perName));
  per->setGeometry(x + 123, 66, 14, 20);
  return box;
}
}  // namespace

void TEffectForm::BuildWaterMarkPage() {
  QWidget *page = tsWarterM;
  chkAlowWM = new QCheckBox(
      tr("在输出视频中使用水印效果 (当前版本暂不支持颜色预览和 [视频预览区] 预览)"), page);
  chkAlowWM->setObjectName(QStringLiteral("chkAlowWM"));
  chkAlowWM->setGeometry(10, 6, 690, 22);
  editWMContent = new QLineEdit(page);
  editWMContent->setObjectName(QStringLiteral("editWMContent"));
  editWMContent->setGeometry(10, 34, 320, 24);
  editWMContent->setEnabled(false);
  btnWMFont = new QPushButton(tr("字体"), page);
  btnWMFont->setObjectName(QStringLiteral("btnWMFont"));
  btnWMFont->setToolTip(tr("设置文字样式"));
  btnWMFont->setGeometry(340, 33, 70, 26);
  btnWMFont->setEnabled(false);
  btnWMFont->setAutoDefault(false);
  editWRTop = PercentBox(page, tr("上边距："), "lblWMTop", "editWRTop", "lblper1", 10);
  editWRLeft = PercentBox(page, tr("左边距："), "lblWMLeft", "editWRLeft", "lblper2", 170);
  sbtbtnWMOK = new QPushButton(tr("应用"), page);
  sbtbtnWMOK->setObjectName(QStringLiteral("sbtbtnWMOK"));
  sbtbtnWMOK->setGeometry(535, 62, 75, 28);
  sbtbtnWMOK->setEnabled(false);
  sbtbtnWMOK->setAutoDefault(false);
  sbtbtnWMCancel = new QPushButton(tr("重置水印"), page);
  sbtbtnWMCancel->setObjectName(QStringLiteral("sbtbtnWMCancel"));
  sbtbtnWMCancel->setGeometry(615, 62, 85, 28);
  sbtbtnWMCancel->setAutoDefault(false);
  dlgFontWMText = new TFontColorDialog(this);

  // The sample label in the edit area (created with the area, under the box).
  lblWMInfo->setObjectName(QStringLiteral("lblWMInfo"));
  lblWMInfo->setTextFormat(Qt::PlainText);  // ampersands shown as they are
  lblWMInfo->setText(tr(SampleText));
  lblWMInfo->setAutoFillBackground(true);
  QPalette pal = lblWMInfo->palette();
  pal.setColor(QPalette::Window, Qt::white);
  lblWMInfo->setPalette(pal);
  auto *shadow = new QGraphicsDropShadowEffect(lblWMInfo);
  shadow->setBlurRadius(1);
  shadow->setOffset(0, 0);
  lblWMInfo->setGraphicsEffect(shadow);
  // This places the label too, which reads both percent boxes and the crop box, so those widgets
  // must exist by now.
  SetSampleFont(SampleFont(), Qt::black);
  lblWMInfo->move(0, 0);
  lblWMInfo->hide();
  // Gives the dialog the font and colour the sample starts with, so it opens on them when the item
  // has no font of its own.
  dlgFontWMText->SetFont(SampleFont());
  dlgFontWMText->SetColor(Qt::black);

  // Connected last, so the starting values above don't run the handlers on a half-built page.
  connect(chkAlowWM, &QCheckBox::toggled, this, &TEffectForm::chkAlowWMClick);
  connect(editWMContent, &QLineEdit::textChanged, this, &TEffectForm::editWMContentChange);
  connect(editWRTop, qOverload<int>(&QSpinBox::valueChanged), this, &TEffectForm::editWRTopChange);
  connect(editWRLeft, qOverload<int>(&QSpinBox::valueChanged), this, &TEffectForm::editWRLeftChange);
  connect(btnWMFont, &QPushButton::clicked, this, &TEffectForm::btnWMFontClick);
  connect(sbtbtnWMOK, &QPushButton::clicked, this, &TEffectForm::ApplyWaterMark);
  connect(sbtbtnWMCancel, &QPushButton::clicked, this, &TEffectForm::ResetWaterMark);
}

// The sample shows the text as the conversion draws it: sized and placed on
// the crop box, the picture that remains, by the conversion's own rule.
void TEffectForm::SetSampleFont(const QFont &font, const QColor &color) {
  // Keeps the font as picked. The label itself gets a font worked out from this one for the
  // current crop box, so reading it back from the label would apply that step twice.
  FSampleFont = font;
  QPalette pal = lblWMInfo->palette();
  pal.setColor(QPalette::WindowText, color);
  lblWMInfo->setPalette(pal);
  PlaceWaterMarkLabel();
}

// Switches only the text field, the font button and the sample. The percent boxes and the apply
// button depend on the text instead, and unticking doesn't erase what was typed.
void TEffectForm::chkAlowWMClick() {
  const bool on = chkAlowWM->isChecked();
  editWMContent->setEnabled(on);
  btnWMFont->setEnabled(on);
  lblWMInfo->setVisible(on);
}

void TEffectForm::editWMContentChange() {
  const bool hasText = !editWMContent->text().trimmed().isEmpty();
  // With blank text the label keeps its last words.
  if (hasText) lblWMInfo->setText(editWMContent->text());
  editWRTop->setEnabled(hasText);
  editWRLeft->setEnabled(hasText);
  // The button follows the text and not the tick, so a page with text can be unticked and applied,
  // which takes the watermark off the item.
  sbtbtnWMOK->setEnabled(hasText);
  PlaceWaterMarkLabel();
}

void TEffectForm::PlaceWaterMarkLabel() {
  // Placement is relative to the crop box, not the whole picture, so changes to the box, the font,
  // the text or the percentages lead back here. The left percentage is passed before the top one.
  const TWaterMarkPlace place = PlaceWaterMark(FSampleFont, editWRLeft->value(), editWRTop->value(), CropBoxRect());
  lblWMInfo->setFont(place.Font);
  // The label's size depends on its font and text, so it is fitted after setFont.
  lblWMInfo->adjustSize();
  lblWMInfo->move(place.TopLeft);
}

void TEffectForm::editWRTopChange() { PlaceWaterMarkLabel(); }

void TEffectForm::editWRLeftChange() { PlaceWaterMarkLabel(); }

void TEffectForm::btnWMFontClick() {
  const TWarterMarkEft *wm = FItem ? FItem->WaterMarkEft.get() : nullptr;
  // The font stored in the item is shown first. Without one, the dialog keeps what it was last
  // given.
  if (HasStoredFont(wm)) {
    dlgFontWMText->SetFont(StoredFont(*wm));
    dlgFontWMText->SetColor(FromStoredColor(wm->FontColor));
  }
  // Cancelling leaves both the sample and FChosenFont as they were. An accepted choice shows in
  // the sample at once but reaches the item only through ApplyWaterMark.
  if (!dlgFontWMText->Execute()) return;
  FChosenFont = TChosenFont{dlgFontWMText->Font(), dlgFontWMText->Color()};
  SetSampleFont(FChosenFont->Font, FChosenFont->Color);
}

// An unticked box takes the watermark off the item; a ticked one stores the page.
void TEffectForm::ApplyWaterMark() {
  if (!FItem) return;
  if (!chkAlowWM->isChecked()) {
    FItem->WaterMarkEft.reset();
    return;
  }
  if (!FItem->WaterMarkEft) FItem->WaterMarkEft = std::make_unique<TWarterMarkEft>();
  TWarterMarkEft &wm = *FItem->WaterMarkEft;
  wm.Enabled = true;
  wm.Text = editWMContent->text();
  wm.Left = editWRLeft->value();
  wm.Top = editWRTop->value();
  // Without a font chosen in this form, the font fields aren't touched: an earlier stored font
  // stays, and a new object keeps its initial values.
  if (FChosenFont) {
    const QFont &font = FChosenFont->Font;
    wm.FontName = font.family();
    wm.FontSize = font.pointSize() > 0 ? font.pointSize() : int(std::lround(font.pointSizeF()));
    wm.FontColor = ToStoredColor(FChosenFont->Color);
    wm.FontStyle = ToStyle(font);
  }
}

void TEffectForm::ResetWaterMark() {
  editWRTop->setValue(0);
  editWRLeft->setValue(0);
  // Set before editWMContent is cleared below. The change to empty text leaves the label alone, so
  // the sample words remain.
  lblWMInfo->setText(tr(SampleText));
  QFont font = FSampleFont;  // the style stays
  font.setFamily(SampleFont().family());
  font.setPointSize(SampleFont().pointSize());
  SetSampleFont(font, Qt::white);
  chkAlowWM->setChecked(false);
  editWMContent->clear();
  if (FItem) FItem->WaterMarkEft.reset();
  // Clearing a field that was already empty sends no signal, so the button is switched off here as
  // well.
  sbtbtnWMOK->setEnabled(false);
}

// Needs an item; a missing or disabled watermark leaves the page as it was built. Ticking the box
// and setting the text run their handlers, which enable the fields and show the sample just as if
// the user had done it.
void TEffectForm::LoadWaterMark() {
  const TWarterMarkEft *wm = FItem->WaterMarkEft.get();
  if (!wm || !wm->Enabled) return;
  chkAlowWM->setChecked(true);
  editWMContent->setText(wm->Text);
  // The boxes hold whole percentages, so a stored 12.5 shows as 13, and applying the page again
  // stores 13.
  editWRTop->setValue(int(std::lround(double(wm->Top))));
  editWRLeft->setValue(int(std::lround(double(wm->Left))));
  // Sets the label directly, because editWMContentChange doesn't pass blank text on to it.
  lblWMInfo->setText(wm->Text);
  if (HasStoredFont(wm))
    SetSampleFont(StoredFont(*wm), FromStoredColor(wm->FontColor));
  else
    PlaceWaterMarkLabel();
}
