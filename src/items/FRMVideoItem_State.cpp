// The row's values and its state: the probe's result, the profile it is
// given, status and progress, and the options it is converted with. The
// row's controls and their drawing are in FRMVideoItem.cpp.
#include "FRMVideoItem.h"

#include "EntyProfile.h"
#include "FFDecoder.h"
#include "UnitMediaProbe.h"
#include "UnitOptionBuilder.h"
#include "UnitProfileAssign.h"
#include "UnitPfDataAdapter.h"
#include "UnitSizeEstimate.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QToolButton>

namespace {
// PfDataAdapter may be null; the line is then dropped instead of stopping the row's work.
void AddLog(const QString &line) {
  if (PfDataAdapter) PfDataAdapter->AddLog(line);
}
}  // namespace

// The pointer is stored even when it is null, and the row's texts and picture then stay as they
// were. Otherwise the labels are filled after ProbeMedia has run, from its result and from FItem.
void TVidoeItemFrm::Probe(TFFDecoder *decoder) {
  FDecoder = decoder;
  if (!decoder) return;
  const TProbeResult result = ProbeMedia(*decoder, *FItem, FThumbnail);
  FSourceFileName = result.SourceFileName;
  FDuration = result.Duration;
  ElideSourceName();
  // The extension is what follows the last dot: "a.b.mp4" gives "mp4", and a name without a dot
  // gives an empty label.
  const int dot = FItem->FileName.lastIndexOf(QLatin1Char('.'));
  lblExt->setText(dot >= 0 ? FItem->FileName.mid(dot + 1) : QString());
  lblLength->setText(FItem->LengthText);
  for (const QString &line : result.Log) AddLog(line);
  if (result.HasThumbnail) ShowThumbnail();
  else ShowPlaceholderPicture();
}

// A null profile leaves the former one in place. RefreshSize comes last because its estimate works
// from *FItem and may throw; the tool tip and the name are set by then.
void TVidoeItemFrm::AssignProfile(TProfile *profile) {
  if (!profile) return;
  AssignProfileValues(*FItem, profile);
  imgProfile->setToolTip(profile->FullName + QStringLiteral("\r\n") + profile->Desc);
  lblProfileName->setText(profile->FullName);
  RefreshSize();
}

// Known codes set the controls in the switch and then share the steps below it. An unknown code
// only warns: FStatus keeps its value and no signal goes out.
void TVidoeItemFrm::SetStatus(int code, int percent) {
  switch (code) {
    case stFinished:
      lblStatu->setText(tr("转换完成"));
      sprgrsbrCvt->hide();
      imgProfile->setEnabled(true);
      FItem->Converting = false;
      break;
    case stConverting:
      lblStatu->setText(tr("转换中..."));
      sprgrsbrCvt->setValue(qBound(0, percent, 100));
      sprgrsbrCvt->setFormat(QString::number(percent) + QStringLiteral("%"));
      // Takes the text SetProgress left and empties the member, so a stConverting that comes
      // without a new text hides the label instead of showing an old time.
      lblCvtTime->setText(std::exchange(FProgressText, QString()));
      lblCvtTime->setVisible(!lblCvtTime->text().isEmpty());
      sprgrsbrCvt->show();
      btnDel->hide();
      imgProfile->setEnabled(false);
      FItem->Converting = true;
      break;
    // Only the text changes here. The bar, the locked profile picture and Converting stay as they
    // are for the resumed run.
    case stPaused:
      lblStatu->setText(tr("暂停中"));
      break;
    case stResumed:
      lblStatu->setText(tr("转换中..."));
      break;
    case stStopped:
      lblStatu->setText(tr("已终止"));
      sprgrsbrCvt->setValue(0);
      sprgrsbrCvt->hide();
      imgProfile->setEnabled(true);
      FItem->Converting = false;
      FItem->StopRequested = false;
      break;
    // The lock and Converting are kept until stStopped or stFinished follows.
    case stStopping:
      lblStatu->setText(tr("正在终止..."));
      sprgrsbrCvt->setValue(0);
      sprgrsbrCvt->hide();
      break;
    case stWaiting:
      // Its task already holds the row's values: locked as when converting.
      lblStatu->setText(tr("等待中"));
      sprgrsbrCvt->setValue(0);
      sprgrsbrCvt->hide();
      imgProfile->setEnabled(false);
      FItem->Converting = true;
      break;
    default:
      QMessageBox::warning(this, QString(), tr("发生错误!"));
      return;
  }
  // The order matters: FStatus is stored before the signal, so a directly connected slot sees the
  // new state, and the hover buttons are refreshed after the switch has shown or hidden the bar
  // they depend on.
  FStatus = code;
  if (code != stConverting) lblCvtTime->hide();
  FollowClock(code);
  RefreshHoverButtons();
  emit StatusChanged(code);
}

void TVidoeItemFrm::FollowClock(int code) {
  switch (code) {
    case stConverting:
      // stConverting comes again with each progress report, so a clock that is already started is
      // left alone.
      if (!FClock.Started()) FClock.Start();
      break;
    case stPaused: FClock.Pause(); break;
    case stResumed: FClock.Resume(); break;
    case stFinished:
    case stStopped:
    case stWaiting: FClock.Stop(); break;
    default: break;
  }
}

// Clears what an earlier run left: a pending stop request, the failure reason that DetailText
// would add, and the tool tips of row and label.
void TVidoeItemFrm::SetWaiting() {
  FItem->StopRequested = false;
  FFailReason.clear();
  setToolTip(QString());
  lblStatu->setToolTip(QString());
  SetStatus(stWaiting, 0);
}

void TVidoeItemFrm::SetProgress(int64_t doneUs, int64_t totalUs) {
  // Without a known total there is no percentage, and zero would be a division by zero.
  if (totalUs <= 0) return;
  // Whole percents, rounded down: 30000000 of 120000000 gives 25, and 2 of 3 gives 66.
  const int percent = int(doneUs * 100 / totalUs);
  // Started here already, since the elapsed and remaining times are read before SetStatus reaches
  // FollowClock.
  if (!FClock.Started()) FClock.Start();
  const int64_t left = FClock.LeftMs(doneUs, totalUs);
  // Must be set before SetStatus, which moves this text into the label.
  FProgressText = tr("%1 / 剩余 %2").arg(TRunClock::Text(FClock.ElapsedMs()), TRunClock::Text(left));
  SetStatus(stConverting, percent);
}

// A failure is reported as stStopped. The status text is set after SetStatus, which writes its
// own, and an empty reason gets a default so that DetailText still shows the failure.
void TVidoeItemFrm::SetFailed(const QString &reason) {
  SetStatus(stStopped, 0);
  FFailReason = reason.isEmpty() ? tr("未知错误") : reason;
  lblStatu->setText(tr("转换失败"));
  const QString tip = tr("转换失败: %1").arg(FFailReason);
  setToolTip(tip);
  lblStatu->setToolTip(tip);
}

// Counts as finished, with the reason in place of the usual text; FFailReason is not touched.
void TVidoeItemFrm::SetIncomplete(const QString &reason) {
  SetStatus(stFinished, 100);
  lblStatu->setText(reason);
  setToolTip(reason);
  lblStatu->setToolTip(reason);
}

QString TVidoeItemFrm::DetailText() const {
  if (FFailReason.isEmpty()) return FItem->InfoText;
  return FItem->InfoText + QStringLiteral("\r\n\r\n") + tr("转换失败: %1").arg(FFailReason);
}

// The row's own buttons while the mouse is over it: moves always, removal
// only while no conversion percentage shows.
void TVidoeItemFrm::RefreshHoverButtons() {
  // SetStatus calls this on each accepted change, so rows away from the mouse must be left alone.
  if (!FHovered) return;
  btnUp->show();
  btnDown->show();
  btnDel->setVisible(!sprgrsbrCvt->isVisible());
}

void TVidoeItemFrm::RefreshSize() {
  // Throws on a video bitrate that is not a number (the label keeps its text).
  const QString text = EstimateSizeText(*FItem, FDuration);
  lblSize_C->setText(text);
}

// The leading :: picks the free function, since the plain name would find this member. The context
// points to the local log, so its lines are passed on here, before the list goes out of scope.
TOutputOptions TVidoeItemFrm::BuildOutputOptions() {
  QStringList log;
  TOutputBuildContext context;
  context.OutputFolder = PfDataAdapter ? PfDataAdapter->OutputFolder : QString();
  context.Log = &log;
  TOutputOptions options = ::BuildOutputOptions(*FItem, context);
  FOutputFile = options.OutputFile;
  for (const QString &line : log) AddLog(line);
  return options;
}

TInputOptions TVidoeItemFrm::BuildInputOptions() {
  // The decoder detects the format itself, so no format is forced.
  return ::BuildInputOptions(*FItem, FSourceFileName, QString());
}

