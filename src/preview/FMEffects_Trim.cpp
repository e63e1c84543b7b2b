// The trim page: start and end marks taken from the position bar, apply and reset.
#include "FMEffects.h"

#include "EntyMediaInfo.h"
#include "UnitTools.h"
#include "UnitTrackBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Read-only display of a time. The text isn't read back: ApplyDuration works from FStartTime and
// FEndTime, which keep the precision the eight characters lose.
QLineEdit *TimeBox(QWidget *parent, const char *name, const QRect &bounds) {
  auto *box = new QLineEdit(QStringLiteral("00:00:00"), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(true);
  box->setGeometry(bounds);
  return box;
}
}  // namespace

void TEffectForm::BuildTrimPage() {
  QWidget *page = tsDuration;
  lblDurTips = new QLabel(
      tr("提示: 您可以在影片的播放进度中点击 [设置开时间点] 和 [结束时间点] 来设定影片时长."), page);
  lblDurTips->setObjectName(QStringLiteral("lblDurTips"));
  lblDurTips->setGeometry(10, 8, 690, 18);
  auto *lblStartT = new QLabel(tr("开始时间点："), page);
  lblStartT->setObjectName(QStringLiteral("lblStartT"));
  lblStartT->setGeometry(10, 42, 80, 20);
  sTimePickerStart = TimeBox(page, "sTimePickerStart", QRect(92, 40, 90, 24));
  auto *lblEndT = new QLabel(tr("结束时间点："), page);
  lblEndT->setObjectName(QStringLiteral("lblEndT"));
  lblEndT->setGeometry(210, 42, 80, 20);
  sTimePickerEnd = TimeBox(page, "sTimePickerEnd", QRect(292, 40, 90, 24));
  sbtbtnDuraOK = new QPushButton(tr("应用"), page);
  sbtbtnDuraOK->setObjectName(QStringLiteral("sbtbtnDuraOK"));
  sbtbtnDuraOK->setGeometry(520, 38, 80, 28);
  // Stays off until the mark handlers find an end later than the start.
  sbtbtnDuraOK->setEnabled(false);
  sbtbtnDuraOK->setAutoDefault(false);
  sbtbtnDuraCancel = new QPushButton(tr("重置时长"), page);
  sbtbtnDuraCancel->setObjectName(QStringLiteral("sbtbtnDuraCancel"));
  sbtbtnDuraCancel->setGeometry(608, 38, 90, 28);
  sbtbtnDuraCancel->setAutoDefault(false);
  connect(sbtbtnDuraOK, &QPushButton::clicked, this, &TEffectForm::ApplyDuration);
  connect(sbtbtnDuraCancel, &QPushButton::clicked, this, &TEffectForm::ResetDuration);
}

// A mark is kept in two forms: the bar position, for drawing the selection, and FCurrentTime,
// which strckbrProcessChange derived from that position, for the trim itself.
void TEffectForm::btnSetBeginClick() {
  strckbrProcess->SetSelStart(strckbrProcess->value());
  sTimePickerStart->setText(TPFTools::FormatTime(FCurrentTime).left(8));
  FStartTime = FCurrentTime;
  sbtbtnDuraOK->setEnabled(FEndTime > FStartTime);
  if (!FItem) return;
  // The bar position goes into the item at once, without waiting for ApplyDuration. Enabled isn't
  // set here, which is how LoadTrim tells bare marks from an applied trim.
  if (!FItem->DurationEft) FItem->DurationEft = std::make_unique<TDurationEft>();
  FItem->DurationEft->StartPos = strckbrProcess->SelStart();
}

void TEffectForm::btnSetEndClick() {
  strckbrProcess->SetSelEnd(strckbrProcess->value());
  sTimePickerEnd->setText(TPFTools::FormatTime(FCurrentTime).left(8));
  FEndTime = FCurrentTime;
  // Equal times don't count, so a trim of zero length can't be applied. A start of 10 s with an
  // end of 30 s switches the button on; an end of 10 s leaves it off.
  sbtbtnDuraOK->setEnabled(FEndTime > FStartTime);
  if (!FItem) return;
  if (!FItem->DurationEft) FItem->DurationEft = std::make_unique<TDurationEft>();
  FItem->DurationEft->EndPos = strckbrProcess->SelEnd();
}

// The marks open where the trim was stored: a new mark moves only itself.
void TEffectForm::LoadTrim() {
  // Needs an item with a DurationEft; neither pointer is checked here.
  const TDurationEft &trim = *FItem->DurationEft;
  strckbrProcess->SetSelStart(trim.StartPos);
  strckbrProcess->SetSelEnd(trim.EndPos);
  // Marks that were never applied have no stored times, so only the selection on the bar is
  // restored and the time boxes stay as they are.
  if (!trim.Enabled) return;
  FStartTime = trim.StartTime;
  // The item stores a length, not an end: a start of 10 s and a length of 20 s give an end of 30
  // s. ApplyDuration does the reverse.
  FEndTime = trim.StartTime + trim.TimeLength;
  sTimePickerStart->setText(TPFTools::FormatTime(FStartTime).left(8));
  sTimePickerEnd->setText(TPFTools::FormatTime(FEndTime).left(8));
}

// Writes only the times and the Enabled flag, since StartPos and EndPos were stored when the marks
// were set. The button that leads here is on only while the end is later than the start, which
// keeps TimeLength positive.
void TEffectForm::ApplyDuration() {
  if (!FItem) return;
  if (!FItem->DurationEft) FItem->DurationEft = std::make_unique<TDurationEft>();
  TDurationEft &trim = *FItem->DurationEft;
  trim.Enabled = true;
  trim.StartTime = FStartTime;
  trim.TimeLength = FEndTime - FStartTime;
}

void TEffectForm::ResetDuration() {
  sTimePickerStart->setText(QStringLiteral("00:00:00"));
  sTimePickerEnd->setText(QStringLiteral("00:00:00"));
  strckbrProcess->SetSelEnd(0);
  strckbrProcess->SetSelStart(0);
  // Drops the bar positions together with the times. The next mark creates a new object, which
  // starts again as bare marks.
  if (FItem) FItem->DurationEft.reset();
  sbtbtnDuraOK->setEnabled(false);
}
