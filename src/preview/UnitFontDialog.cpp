/*
 * Puts Qt's own font chooser and a colour button into one modal dialog. The font lives in the
 * embedded picker and the colour in FColor, so callers set both before Execute and read them back
 * once it returns true.
 */
#include "UnitFontDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QVBoxLayout>

TFontColorDialog::TFontColorDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgFontWMText"));
  setWindowTitle(tr("字体"));
  auto *layout = new QVBoxLayout(this);
  // The stock font chooser, embedded without its own buttons.
  FontPicker = new QFontDialog(this);
  FontPicker->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  // Qt::Widget drops the dialog window flag, so the picker lies inside the layout instead of
  // opening as its own window.
  FontPicker->setWindowFlags(Qt::Widget);
  layout->addWidget(FontPicker);
  btnColor = new QPushButton(tr("颜色..."), this);
  btnColor->setObjectName(QStringLiteral("btnColor"));
  layout->addWidget(btnColor, 0, Qt::AlignLeft);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(btnColor, &QPushButton::clicked, this, &TFontColorDialog::PickColor);
  SetColor(Qt::black);
}

QFont TFontColorDialog::Font() const { return FontPicker->currentFont(); }

void TFontColorDialog::SetFont(const QFont &font) { FontPicker->setCurrentFont(font); }

void TFontColorDialog::SetColor(const QColor &color) {
  FColor = color;
  btnColor->setStyleSheet(QStringLiteral("QPushButton { border-left: 12px solid %1; padding-left: 4px; }")
                              .arg(color.name()));
}

bool TFontColorDialog::Execute() { return exec() == QDialog::Accepted; }

void TFontColorDialog::PickColor() {
  const QColor chosen = QColorDialog::getColor(FColor, this, tr("颜色"));
  // Cancelling the colour dialog returns an invalid colour, and the former one then stays.
  if (chosen.isValid()) SetColor(chosen);
}
