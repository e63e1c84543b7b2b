/*
 * Shows and edits the current item's video values in six drop-down lists, and supplies the striped
 * background and row layout that the audio page uses too. FillVideo rebuilds the codec list and
 * goes on to FillVideoSubItems, which fills the other lists from the item's VideoCodc entry. The
 * handlers work the other way and store the picked value in the item, and some of them then signal
 * the change to the rest of the window.
 */
#include "FRMParamVideo.h"

#include "UnitProfileAssign.h"

#include "EntyMediaInfo.h"
#include "UnitParamLists.h"
#include "UnitPfDataAdapter.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>

using namespace ParamLists;

namespace {
constexpr int kRowPitch = 28;
TMediaInfo *Current() { return PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr; }
}  // namespace

// The loop includes height / 28 itself so that a partial last band is painted: a height of 138
// gives 4, and band 4 starts at 112 and covers the rest.
void TStripesBox::PaintStripes(QPainter &painter, int height) {
  // Each band is drawn to the bottom and the next one covers its lower part,
  // which leaves 28-pixel bands.
  for (int i = 0; i <= height / kRowPitch; ++i) {
    const QColor color = i % 2 == 0 ? QColor(220, 233, 242) : QColor(245, 250, 255);
    // Both corners belong to the QRect, so a band spans x 1 to 205 and reaches down to y 239
    // whatever the height; a widget clips what lies beyond it.
    painter.fillRect(QRect(QPoint(1, kRowPitch * i), QPoint(206 - 1, 240 - 1)), color);
  }
  painter.setPen(QColor(198, 198, 198));
  // The labels end at 6 + 72 = 78, so this line divides them from the lists.
  painter.drawLine(78, 0, 78, height);
}

void TStripesBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  PaintStripes(painter, height());
}

// Both lists must have the same length and order, as labels.size() also bounds the index into
// lists. Row 2, counted from 0, starts at 28 * 2 + 3 = 59, which keeps it within its stripe.
void PlaceParamRows(QWidget *page, const QList<QLabel *> &labels, const QList<QComboBox *> &lists) {
  const int listWidth = 96;
  // Keeps 12 pixels free at the right but never starts left of 108: a page 216 wide gives 108, one
  // 300 wide gives 192.
  const int listX = qMax(108, page->width() - 12 - listWidth);
  for (int i = 0; i < labels.size(); ++i) {
    labels[i]->setGeometry(6, kRowPitch * i + 3, 72, 22);
    lists[i]->setGeometry(listX, kRowPitch * i + 3, listWidth, 22);
  }
}

TParamVideoFrm::TParamVideoFrm(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("ParamVideoFrm"));
  setFixedHeight(DesignHeight);
  resize(DesignWidth, DesignHeight);
  pb1 = new TStripesBox(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  AddLabelledList(this, lblVEncdc, cbbVCdec, "lblVEncdc", "cbbVCdec", tr("视频编码器:"));
  AddLabelledList(this, lblFrmSize, cbbFrmSize, "lblFrmSize", "cbbFrmSize", tr("视频分辨率:"));
  AddLabelledList(this, lblVbitrate, cbbBitrate, "lblVbitrate", "cbbBitrate", tr("比特率:"));
  AddLabelledList(this, lblFRate, cbbFRate, "lblFRate", "cbbFRate", tr("帧率:"));
  AddLabelledList(this, lblZoom, cbbZoom, "lblZoom", "cbbZoom", tr("缩放模式:"));
  AddLabelledList(this, lblScreen, cbbScreen, "lblScreen", "cbbScreen", tr("宽高比:"));
  connect(cbbVCdec, &QComboBox::activated, this, [this] { cbbVCdecChange(); });
  connect(cbbFrmSize, &QComboBox::activated, this, [this] { cbbFrmSizeChange(); });
  connect(cbbBitrate, &QComboBox::activated, this, [this] { cbbBitrateChange(); });
  connect(cbbFRate, &QComboBox::activated, this, [this] { cbbFRateChange(); });
  connect(cbbZoom, &QComboBox::activated, this, [this] { cbbZoomChange(); });
  connect(cbbScreen, &QComboBox::activated, this, [this] { cbbScreenChange(); });
}

// The lists that depend on the codec entry. The codec list is left out, so that clearing these
// does not lose the codec shown.
QList<QComboBox *> TParamVideoFrm::ValueLists() const { return {cbbFrmSize, cbbBitrate, cbbFRate, cbbZoom, cbbScreen}; }

void TParamVideoFrm::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  pb1->setGeometry(rect().adjusted(1, 1, -1, -1));
  PlaceParamRows(this, {lblVEncdc, lblFrmSize, lblVbitrate, lblFRate, lblZoom, lblScreen},
                 {cbbVCdec, cbbFrmSize, cbbBitrate, cbbFRate, cbbZoom, cbbScreen});
}

void TParamVideoFrm::FillVideo() {
  TMediaInfo *c = Current();
  if (!c || !c->Profile) return;
  const TProfile *p = c->Profile;
  // With no video codecs there is nothing to choose, so the page is emptied and locked, even if
  // ResetPages has just unlocked it.
  if (p->VideoCodecs.empty()) {
    ResetVideo(true, false);
    return;
  }
  QStringList names;
  for (const auto &entry : p->VideoCodecs) names << entry->Name;
  // The lists show the entry the item uses (the profile's default until
  // another is chosen).
  SetItems(cbbVCdec, names);
  const int inUse = c->VideoCodc ? IndexOfText(names, c->VideoCodc->Name) : -1;
  Select(cbbVCdec, inUse >= 0 ? inUse : IndexOfText(names, p->VCodecDefault));
  FillVideoSubItems();
}

void TParamVideoFrm::FillVideoSubItems() {
  TMediaInfo *c = Current();
  const TVideoCodc *e = c ? c->VideoCodc : nullptr;
  if (!e) {
    for (QComboBox *combo : ValueLists()) Clear(combo);
    return;
  }
  // ShowChoice gets the shown texts, the values behind them and the item's stored value. Bitrates
  // have no separate values, so their texts are passed twice.
  ShowChoice(cbbFrmSize, e->SizeItems, e->SizeItemData, c->VSize);
  ShowChoice(cbbScreen, e->AspectItems, e->AspectItemData, c->VAspect);
  if (e->AspectItems && c->VAspect.isEmpty()) Select(cbbScreen, 0);   // shown, not stored
  ShowChoice(cbbBitrate, e->BitrateItems, e->BitrateItems, c->VBitrate);
  ShowChoice(cbbFRate, e->FrameRateItems, e->FrameRateItemData, c->VFrameRate);
  ShowChoice(cbbZoom, e->ZoomItems, e->ZoomItemData, c->VZoom);
}

void TParamVideoFrm::ResetVideo(bool clear, bool enabled) {
  QList<QComboBox *> lists = ValueLists();
  lists.prepend(cbbVCdec);
  for (QComboBox *combo : lists) {
    if (clear) Clear(combo);
    combo->setEnabled(enabled);
  }
}

// Every value taken from the previous entry is replaced, since it need not be among the new
// entry's choices. A name the profile does not know returns before anything is changed.
void TParamVideoFrm::cbbVCdecChange() {
  TMediaInfo *c = Current();
  if (!c || !c->Profile) return;
  TVideoCodc *e = c->Profile->FindVideoCodec(cbbVCdec->currentText());
  if (!e) return;
  c->VideoCodc = e;
  c->VCodec = e->Codec;
  c->VSize = e->Size;
  // An empty aspect means none was picked: FillVideoSubItems then shows the first choice, and
  // VAspect stays empty until cbbScreenChange stores one.
  c->VAspect.clear();
  c->VBitrate = e->Bitrate;
  c->VFrameRate = e->FrameRate;
  // Unlike the values copied from the entry alone, the zoom is worked out from profile and entry
  // together.
  c->VZoom = EntryZoom(c->Profile, e);
  FillVideoSubItems();
  // Direct connections run their listeners at once, so the signals must wait until all the values
  // above are set.
  emit ControlDataChanged();
  emit RefreshSizesRequested();
}

void TParamVideoFrm::cbbFrmSizeChange() {
  TMediaInfo *c = Current();
  if (!c || !c->VideoCodc) return;
  // Stores the value from SizeItemData, not the shown text. Without a match VSize keeps its old
  // value, and the signals still go out.
  if (auto v = ValueOfChoice(c->VideoCodc->SizeItems, c->VideoCodc->SizeItemData, cbbFrmSize->currentText()))
    c->VSize = *v;
  emit ControlDataChanged();
  emit RefreshSizesRequested();
}

void TParamVideoFrm::cbbBitrateChange() {
  TMediaInfo *c = Current();
  if (!c || !c->VideoCodc) return;
  c->VBitrate = cbbBitrate->currentText();
  emit ControlDataChanged();
  emit RefreshSizesRequested();
}

void TParamVideoFrm::cbbFRateChange() {
  TMediaInfo *c = Current();
  if (!c || !c->VideoCodc) return;
  // Emits nothing afterwards, so a new frame rate refreshes neither the quick panel nor the sizes
  // from here.
  if (auto v = ValueOfChoice(c->VideoCodc->FrameRateItems, c->VideoCodc->FrameRateItemData, cbbFRate->currentText()))
    c->VFrameRate = *v;
}

void TParamVideoFrm::cbbZoomChange() {
  TMediaInfo *c = Current();
  if (!c || !c->VideoCodc) return;
  // Kept with the item; the encoder has no setting for it.
  if (auto v = ValueOfChoice(c->VideoCodc->ZoomItems, c->VideoCodc->ZoomItemData, cbbZoom->currentText()))
    c->VZoom = *v;
}

void TParamVideoFrm::cbbScreenChange() {
  TMediaInfo *c = Current();
  if (!c || !c->VideoCodc) return;
  if (auto v = ValueOfChoice(c->VideoCodc->AspectItems, c->VideoCodc->AspectItemData, cbbScreen->currentText()))
    c->VAspect = *v;
  // The aspect refills the quick panel but, unlike size and bitrate, does not ask for new sizes.
  emit ControlDataChanged();
}
