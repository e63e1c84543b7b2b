/*
 * Shows the current item's output extension with its start and end times, and writes a newly
 * picked extension back to the item. FillCommon reads the hub's item, cbbExtNameChange stores
 * OutExt and asks for new sizes, and ResetCommon empties the page or locks its list.
 */
#include "FRMParamCommen.h"

#include "EntyMediaInfo.h"
#include "UnitParamLists.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace ParamLists;

namespace {
const QString kZeroTime = QStringLiteral("00:00:00");

QLineEdit *TimeBox(QWidget *parent, const char *name) {
  auto *box = new QLineEdit(kZeroTime, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(true);
  box->setEnabled(false);   // display only: the trim is set in the effects editor
  box->setAlignment(Qt::AlignCenter);
  return box;
}
}  // namespace

TParamCommenFrm::TParamCommenFrm(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("ParamCommenFrm"));
  setFixedHeight(DesignHeight);
  resize(DesignWidth, DesignHeight);
  lblExtName = new QLabel(tr("文件扩展名:"), this);
  lblExtName->setObjectName(QStringLiteral("lblExtName"));
  cbbExtName = new QComboBox(this);
  cbbExtName->setObjectName(QStringLiteral("cbbExtName"));
  // Stays locked until ResetCommon is called with enabled set, which the column does once an item
  // with a profile is current.
  cbbExtName->setEnabled(false);
  lblStartTime = new QLabel(tr("开始时间:"), this);
  lblStartTime->setObjectName(QStringLiteral("lblStartTime"));
  sTimePickerStart = TimeBox(this, "sTimePickerStart");
  lblEndTime = new QLabel(tr("结束时间:"), this);
  lblEndTime->setObjectName(QStringLiteral("lblEndTime"));
  sTimePickerEnd = TimeBox(this, "sTimePickerEnd");
  // Rows are 28 pixels apart; the last one ends at 62 + 22 = 84, inside the fixed height of 90.
  const int rowY[] = {6, 34, 62};
  QLabel *labels[] = {lblExtName, lblStartTime, lblEndTime};
  QWidget *boxes[] = {cbbExtName, sTimePickerStart, sTimePickerEnd};
  for (int i = 0; i < 3; ++i) {
    labels[i]->setGeometry(6, rowY[i], 96, 22);
    boxes[i]->setGeometry(108, rowY[i], 96, 22);
  }
  connect(cbbExtName, &QComboBox::activated, this, [this] { cbbExtNameChange(); });
}

void TParamCommenFrm::FillCommon() {
  TMediaInfo *c = PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr;
  if (!c || !c->Profile) return;
  // The list shows the item's own extension (the profile's until changed).
  const QStringList &items = c->Profile->ExtNameItems;
  SetItems(cbbExtName, items);
  // OutExt is stored without its dot, but the profile's items may have one. For "mp4" the first
  // search looks for "mp4", the second for ".mp4", and the last falls back to the profile's own
  // extension.
  int ext = IndexOfText(items, c->OutExt);
  if (ext < 0) ext = IndexOfText(items, QLatin1Char('.') + c->OutExt);
  if (ext < 0) ext = IndexOfText(items, c->Profile->ExtName);
  Select(cbbExtName, ext);
  // A trim shows its span; otherwise the whole length.
  const TDurationEft *trim = c->DurationEft.get();
  // A trim that is off or has no length counts as none. TimeLength is a duration, so the end is
  // the sum: start 10 and length 20 end at 30. Cutting to 8 characters keeps the width of
  // "00:00:00".
  if (trim && trim->Enabled && trim->TimeLength > 0) {
    sTimePickerStart->setText(TPFTools::FormatTime(trim->StartTime).left(8));
    sTimePickerEnd->setText(TPFTools::FormatTime(trim->StartTime + trim->TimeLength).left(8));
  } else {
    sTimePickerStart->setText(kZeroTime);
    sTimePickerEnd->setText(c->LengthText.isEmpty() ? kZeroTime : c->LengthText);
  }
}

void TParamCommenFrm::ResetCommon(bool clear, bool enabled) {
  if (clear) {
    Clear(cbbExtName);
    sTimePickerStart->setText(kZeroTime);
    sTimePickerEnd->setText(kZeroTime);
  }
  // Only the extension list follows enabled; the time boxes stay disabled.
  cbbExtName->setEnabled(enabled);
}

void TParamCommenFrm::cbbExtNameChange() {
  TMediaInfo *c = PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr;
  if (!c) return;
  QString ext = cbbExtName->currentText();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  c->OutExt = ext;
  emit RefreshSizesRequested();
}
