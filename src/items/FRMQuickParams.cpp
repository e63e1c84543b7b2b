/*
 * Shows the hub's current item in four lists and a memo, and writes the user's picks back into
 * that item. The hub's listeners first set the enabled state and then refill the controls; a pick
 * in a list goes the other way, into the item and out through the refresh signals. The panel keeps
 * no item of its own: the fill and the change handlers ask for the current one afresh, so they
 * must cope with there being none. The quality lists have no stored value either; their selection
 * is worked out from the item's bitrate.
 */
#include "FRMQuickParams.h"
#include "UnitElidedText.h"

#include "EntyMediaInfo.h"
#include "UnitParamLists.h"
#include "UnitPfDataAdapter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace ParamLists;

namespace {
// A free function has no tr(), so the class name is given as the translation context by hand.
QString NoProfileText() { return QCoreApplication::translate("TQuickParamsFrm", "未选择方案"); }

// Null both without a hub and without a current item, so one test by the caller covers the two
// cases.
TMediaInfo *Current() { return PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr; }

// The order must match TQuality: the handlers use the list's index as the enum value.
QStringList QualityTexts() {
  return {QCoreApplication::translate("TQuickParamsFrm", "高(输出文件大)"),
          QCoreApplication::translate("TQuickParamsFrm", "普通"),
          QCoreApplication::translate("TQuickParamsFrm", "低(输出文件小)"),
          QCoreApplication::translate("TQuickParamsFrm", "自定义")};
}

// The bitrate a quality index stands for; nullopt leaves the value as it is.
std::optional<QString> BitrateOfQuality(int index, const TList &list) {
  // Both tests are needed: the list may be absent or present but empty, and first() and last()
  // require an element.
  const bool haveValues = list && !list->isEmpty();
  switch (index) {
    // With the values 500, 1000, 2000, high gives 2000 and low gives 500; this relies on the list
    // running from small to large.
    case TQuickParamsFrm::qHigh: return haveValues ? std::optional<QString>(list->last()) : std::nullopt;
    case TQuickParamsFrm::qNormal: return QStringLiteral("default");
    case TQuickParamsFrm::qLow: return haveValues ? std::optional<QString>(list->first()) : std::nullopt;
    // Custom, and no selection (-1), name no bitrate, so the caller keeps the item's present one.
    default: return std::nullopt;
  }
}
}  // namespace

TQuickParamsFrm::TQuickParamsFrm(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("QuickParamsFrm"));
  resize(DesignWidth, DesignHeight);
  setMinimumHeight(DesignHeight);
  // The controls must exist before the listeners are registered, as both callbacks use them.
  CreateControls();
  if (PfDataAdapter) {
    // The hub keeps the callbacks and may outlive the panel; the guarded pointer turns them into
    // no-ops once the panel is gone.
    QPointer<TQuickParamsFrm> self(this);
    PfDataAdapter->RegisterMediaListener(3, [self](TMediaInfo *m) { if (self) self->CurrentItemChanged(m); });
    PfDataAdapter->RegisterProfileListener(2, [self](TProfile *p) { if (self) self->ProfileChanged(p); });
  }
}

void TQuickParamsFrm::CreateControls() {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  spnlQPTitle = new QLabel(tr("快速参数设置"), this);
  spnlQPTitle->setObjectName(QStringLiteral("spnlQPTitle"));
  spnlQPTitle->setFixedHeight(26);
  spnlQPTitle->setIndent(8);
  outer->addWidget(spnlQPTitle);
  spnlQPContent = new QFrame(this);
  spnlQPContent->setObjectName(QStringLiteral("spnlQPContent"));
  outer->addWidget(spnlQPContent, 1);

  auto *content = new QVBoxLayout(spnlQPContent);
  content->setContentsMargins(8, 6, 8, 6);
  lblProname = new QLabel(tr("当前选择的转换方案"), spnlQPContent);
  lblProname->setObjectName(QStringLiteral("lblProname"));
  content->addWidget(lblProname);
  mmoProDescrip = new QPlainTextEdit(NoProfileText(), spnlQPContent);
  mmoProDescrip->setObjectName(QStringLiteral("mmoProDescrip"));
  mmoProDescrip->setReadOnly(true);
  content->addWidget(mmoProDescrip, 1);

  auto *form = new QFormLayout;
  form->setContentsMargins(0, 6, 0, 0);
  form->setVerticalSpacing(8);
  // The label and list are taken as references to pointers, so each call sets the panel's own
  // fields. A list starts disabled until an item with a profile is shown.
  auto addRow = [&](QLabel *&label, QComboBox *&combo, const char *labelName, const char *comboName,
                    const QString &caption) {
    label = new QLabel(caption, spnlQPContent);
    label->setObjectName(QString::fromLatin1(labelName));
    combo = new TElidedComboBox(spnlQPContent);
    combo->setObjectName(QString::fromLatin1(comboName));
    combo->setEnabled(false);
    form->addRow(label, combo);
  };
  addRow(lblScreen, cbbScreen, "lblScreen", "cbbScreen", tr("显示比例:"));
  addRow(lblFrmSize, cbbFrmSize, "lblFrmSize", "cbbFrmSize", tr("屏幕大小:"));
  addRow(lblVQuality, cbbVQuality, "lblVQuality", "cbbVQuality", tr("视频质量:"));
  addRow(lblAQuality, cbbAQuality, "lblAQuality", "cbbAQuality", tr("音频质量:"));
  content->addLayout(form);
  // The quality texts are set once here and stay; the ratio and size lists are filled per item.
  SetItems(cbbVQuality, QualityTexts());
  SetItems(cbbAQuality, QualityTexts());

  // activated: only the user's choices run the handlers, never a fill.
  connect(cbbScreen, &QComboBox::activated, this, [this] { cbbScreenChange(); });
  connect(cbbFrmSize, &QComboBox::activated, this, [this] { cbbFrmSizeChange(); });
  connect(cbbVQuality, &QComboBox::activated, this, [this] { cbbVQualityChange(); });
  connect(cbbAQuality, &QComboBox::activated, this, [this] { cbbAQualityChange(); });
}

// The profile argument is only tested for null. What is shown comes from the current item's own
// Profile, so that must be assigned before this runs.
void TQuickParamsFrm::ProfileChanged(TProfile *profile) {
  if (!Current() || !profile) return;
  // A converting item keeps its values: the list gave it no profile either.
  ResetControlsState(true, !Current()->Converting);
  FillControlData();
}

// The enabled state comes from the argument but the contents from the hub, so the hub's current
// item must already be this one.
void TQuickParamsFrm::CurrentItemChanged(TMediaInfo *item) {
  if (item && item->Profile) {
    ResetControlsState(true, !item->Converting);
    FillControlData();
  } else {
    ResetControlsState(false, false);
  }
}

void TQuickParamsFrm::ResetControlsState(bool keep, bool enabled) {
  if (!keep) {
    mmoProDescrip->setPlainText(NoProfileText());
    Clear(cbbScreen);
    Clear(cbbFrmSize);
    // Only the selection is reset, since clearing would lose the fixed quality texts.
    Select(cbbVQuality, qNormal);
    Select(cbbAQuality, qNormal);
  }
  SetListsEnabled(enabled);
}

void TQuickParamsFrm::SetListsEnabled(bool enabled) {
  for (QComboBox *combo : {cbbScreen, cbbFrmSize, cbbVQuality, cbbAQuality}) combo->setEnabled(enabled);
}

void TQuickParamsFrm::FillControlData() {
  TMediaInfo *c = Current();
  // An item without profile has nothing to show (and nothing to change).
  if (!c || !c->Profile) {
    // The old contents stay visible; only changing them is blocked.
    SetListsEnabled(false);
    return;
  }
  mmoProDescrip->setPlainText(c->Profile->FullName + QStringLiteral("\n") + QString(31, QLatin1Char('-')) +
                              QStringLiteral("\n") + c->Profile->Desc);
  if (c->VideoCodc) {
    ShowSizeChoice(c);
    ShowScreenChoice(c);
    ShowVideoQuality(c->VideoCodc->BitrateItems, c->VBitrate);
  } else {
    // Without a video entry the lists must not keep another item's choices.
    Clear(cbbScreen);
    Clear(cbbFrmSize);
    // Index -1 selects nothing while keeping the four texts.
    Select(cbbVQuality, -1);
  }
  if (c->AudioCodc) ShowAudioQuality(c->AudioCodc->BitrateItems, c->ABitrate);
  else Select(cbbAQuality, -1);
}

void TQuickParamsFrm::ShowSizeChoice(TMediaInfo *item) {
  const TVideoCodc *e = item->VideoCodc;
  ShowChoice(cbbFrmSize, e->SizeItems, e->SizeItemData, item->VSize);
}

void TQuickParamsFrm::ShowScreenChoice(TMediaInfo *item) {
  const TVideoCodc *e = item->VideoCodc;
  ShowChoice(cbbScreen, e->AspectItems, e->AspectItemData, item->VAspect);
  // An aspect not chosen yet shows the first text; the item's value stays empty.
  if (e->AspectItems && item->VAspect.isEmpty()) Select(cbbScreen, 0);
}

// The position in the list is tested before the entry's bitrate. With 500, 1000, 1500, 2000 and an
// entry bitrate of 1000, 500 gives low, 2000 (index 3 = 4 - 1) high, 1000 normal and 1500 custom.
// A list with a single value reports it as low, never high.
int TQuickParamsFrm::QualityIndex(const TList &list, const QString &value, const QString &entryBitrate) {
  // An empty list has no first or last value to stand for.
  if (!list || list->isEmpty()) return -1;
  const int i = IndexOfText(list, value);
  if (i == 0) return qLow;
  if (i == list->size() - 1) return qHigh;
  return value == entryBitrate ? qNormal : qCustom;
}

void TQuickParamsFrm::ShowVideoQuality(const TList &list, const QString &value) {
  TMediaInfo *c = Current();
  Select(cbbVQuality, QualityIndex(list, value, c && c->VideoCodc ? c->VideoCodc->Bitrate : QString()));
}

void TQuickParamsFrm::ShowAudioQuality(const TList &list, const QString &value) {
  TMediaInfo *c = Current();
  Select(cbbAQuality, QualityIndex(list, value, c && c->AudioCodc ? c->AudioCodc->Bitrate : QString()));
}

void TQuickParamsFrm::cbbScreenChange() {
  TMediaInfo *c = Current();
  if (!c || !c->VideoCodc) return;
  // The shown text is turned back into its value; if none is found the item keeps its ratio, but
  // the page is still refreshed.
  if (auto v = ValueOfChoice(c->VideoCodc->AspectItems, c->VideoCodc->AspectItemData, cbbScreen->currentText()))
    c->VAspect = *v;
  emit VideoPageRefreshRequested();
}

void TQuickParamsFrm::cbbFrmSizeChange() {
  TMediaInfo *c = Current();
  if (!c || !c->VideoCodc) return;
  // The size is stored before the signals go out, so that a directly connected receiver already
  // reads the new one.
  if (auto v = ValueOfChoice(c->VideoCodc->SizeItems, c->VideoCodc->SizeItemData, cbbFrmSize->currentText()))
    c->VSize = *v;
  emit RefreshSizesRequested();
  emit VideoPageRefreshRequested();
}

void TQuickParamsFrm::cbbVQualityChange() {
  TMediaInfo *c = Current();
  if (!c || !c->Profile || c->Profile->VideoCodecs.empty() || !c->VideoCodc) return;
  // Picking custom leaves the bitrate alone, yet both signals follow.
  if (auto v = BitrateOfQuality(cbbVQuality->currentIndex(), c->VideoCodc->BitrateItems)) c->VBitrate = *v;
  emit RefreshSizesRequested();
  emit VideoPageRefreshRequested();
}

// Works like the video handler, but on the audio entry and with the audio page as the one to
// refresh.
void TQuickParamsFrm::cbbAQualityChange() {
  TMediaInfo *c = Current();
  if (!c || !c->Profile || c->Profile->AudioCodecs.empty() || !c->AudioCodc) return;
  if (auto v = BitrateOfQuality(cbbAQuality->currentIndex(), c->AudioCodc->BitrateItems)) c->ABitrate = *v;
  emit RefreshSizesRequested();
  emit AudioPageRefreshRequested();
}
