/*
 * Builds a column of header, scrolled page bar and footer, and keeps its pages in step with the
 * data hub's current item. The hub calls CurrentItemChanged or ProfileChanged; both update the
 * metadata page first, then reset the other pages and refill them if there is a profile to show.
 * The pages come from the factories given to AddPage, so a page getter can return nullptr and its
 * callers test for that. What the pages signal leaves through this frame's own signals, which
 * ConnectQuickParams ties to the quick panel.
 */
#include "FRMAllParams.h"

#include "EntyMediaInfo.h"
#include "FRMParamAudio.h"
#include "FRMParamCommen.h"
#include "FRMParamMetadata.h"
#include "FRMParamVideo.h"
#include "FRMQuickParams.h"
#include "UnitPageBar.h"
#include "UnitPfDataAdapter.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

TAllParamsFrm::TAllParamsFrm(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("AllParamsFrm"));
  resize(DesignWidth, DesignHeight);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  panelAPHeader = new QLabel(tr("详细转换参数设置"), this);
  panelAPHeader->setObjectName(QStringLiteral("panelAPHeader"));
  panelAPHeader->setFixedHeight(33);
  panelAPHeader->setIndent(8);
  layout->addWidget(panelAPHeader);
  scrlbxAPContent = new QScrollArea(this);
  scrlbxAPContent->setObjectName(QStringLiteral("scrlbxAPContent"));
  scrlbxAPContent->setWidgetResizable(true);
  scrlbxAPContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrlbxAPContent->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scrlbxAPContent, 1);
  panelAPFooter = new QFrame(this);
  panelAPFooter->setObjectName(QStringLiteral("panelAPFooter"));
  panelAPFooter->setFixedHeight(24);
  layout->addWidget(panelAPFooter);

  // Made without a parent: setWidget below hands it to the scroll area, which owns it from then
  // on.
  sfrmbrParams = new TPageBar;
  sfrmbrParams->setObjectName(QStringLiteral("sfrmbrParams"));
  sfrmbrParams->SetTitleHeight(26);
  // The AddPage calls must keep the order of TPageIndex, whose numbers serve as page indexes in
  // OpenPage, PageFrame and SetPageShown.
  sfrmbrParams->AddPage(tr(" 一般设置"), [this] { return sfrmbrParamsItems0CreateFrame(); });
  sfrmbrParams->AddPage(tr(" 视频设置"), [this] { return sfrmbrParamsItems1CreateFrame(); });
  sfrmbrParams->AddPage(tr(" 音频设置"), [this] { return sfrmbrParamsItems2CreateFrame(); });
  sfrmbrParams->AddPage(tr(" 标签数据设置"), [this] { return sfrmbrParamsItems3CreateFrame(); }, false);
  scrlbxAPContent->setWidget(sfrmbrParams);

  if (PfDataAdapter) {
    // The hub may still hold these callbacks after the frame is gone. The QPointer turns null at
    // that moment, so a late call does nothing instead of reaching a deleted object.
    QPointer<TAllParamsFrm> self(this);
    PfDataAdapter->RegisterMediaListener(5, [self](TMediaInfo *m) { if (self) self->CurrentItemChanged(m); });
    PfDataAdapter->RegisterProfileListener(5, [self](TProfile *p) { if (self) self->ProfileChanged(p); });
  }
  for (int page = pgCommon; page <= pgAudio; ++page) sfrmbrParams->OpenPage(page);
}

// Page signals are chained to the same signals of this frame, so a listener needs no pointer to a
// page that may not exist yet.
QWidget *TAllParamsFrm::sfrmbrParamsItems0CreateFrame() {
  auto *frame = new TParamCommenFrm;
  connect(frame, &TParamCommenFrm::RefreshSizesRequested, this, &TAllParamsFrm::RefreshSizesRequested);
  return frame;
}

QWidget *TAllParamsFrm::sfrmbrParamsItems1CreateFrame() {
  auto *frame = new TParamVideoFrm;
  connect(frame, &TParamVideoFrm::ControlDataChanged, this, &TAllParamsFrm::ControlDataChanged);
  connect(frame, &TParamVideoFrm::RefreshSizesRequested, this, &TAllParamsFrm::RefreshSizesRequested);
  return frame;
}

QWidget *TAllParamsFrm::sfrmbrParamsItems2CreateFrame() {
  auto *frame = new TParamAudioFrm;
  connect(frame, &TParamAudioFrm::ControlDataChanged, this, &TAllParamsFrm::ControlDataChanged);
  connect(frame, &TParamAudioFrm::RefreshSizesRequested, this, &TAllParamsFrm::RefreshSizesRequested);
  return frame;
}

QWidget *TAllParamsFrm::sfrmbrParamsItems3CreateFrame() { return new TParamMetadataFrm; }

// Call it once for each panel: a second call would double the connections and run every refresh
// twice. The refresh slots end in fill methods that emit nothing, so a change made in the quick
// panel does not come back to it as ControlDataChanged.
void TAllParamsFrm::ConnectQuickParams(TQuickParamsFrm *quick) {
  if (!quick) return;
  connect(quick, &TQuickParamsFrm::VideoPageRefreshRequested, this, &TAllParamsFrm::RefreshVideoPage);
  connect(quick, &TQuickParamsFrm::AudioPageRefreshRequested, this, &TAllParamsFrm::RefreshAudioPage);
  connect(this, &TAllParamsFrm::ControlDataChanged, quick, &TQuickParamsFrm::FillControlData);
}

TParamCommenFrm *TAllParamsFrm::CommonPage() const {
  return qobject_cast<TParamCommenFrm *>(sfrmbrParams->PageFrame(pgCommon));
}
TParamVideoFrm *TAllParamsFrm::VideoPage() const {
  return qobject_cast<TParamVideoFrm *>(sfrmbrParams->PageFrame(pgVideo));
}
TParamAudioFrm *TAllParamsFrm::AudioPage() const {
  return qobject_cast<TParamAudioFrm *>(sfrmbrParams->PageFrame(pgAudio));
}
TParamMetadataFrm *TAllParamsFrm::MetadataPage() const {
  return qobject_cast<TParamMetadataFrm *>(sfrmbrParams->PageFrame(pgMetadata));
}

// The argument is only tested for null. The pages read CurrentMedia->Profile, so the hub's item
// must already carry the new profile when this runs.
void TAllParamsFrm::ProfileChanged(TProfile *profile) {
  UpdateMetadataPage();
  if (!PfDataAdapter || !PfDataAdapter->CurrentMedia || !profile) return;
  // A converting item keeps its values: the list gave it no profile either.
  ResetPages(false, !PfDataAdapter->CurrentMedia->Converting);
  // Has to follow ResetPages: FillVideo locks its lists when the profile has no video codecs, and
  // a later ResetPages(false, true) would unlock them again.
  FillPages();
}

// The argument picks the branch, but the pages are filled from the hub's CurrentMedia, so the hub
// must have set that first. No item, or one without a profile, leaves the pages empty and locked.
void TAllParamsFrm::CurrentItemChanged(TMediaInfo *item) {
  UpdateMetadataPage();
  if (item && item->Profile) {
    ResetPages(false, !item->Converting);
    FillPages();
  } else {
    ResetPages(true, false);
  }
}

void TAllParamsFrm::UpdateMetadataPage() {
  TMediaInfo *c = PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr;
  if (!c || !c->Profile) return;   // keeps its last state
  sfrmbrParams->SetPageShown(pgMetadata, c->Profile->Metadata != nullptr);
}

void TAllParamsFrm::FillPages() {
  if (auto *page = CommonPage()) page->FillCommon();
  if (auto *page = VideoPage()) page->FillVideo();
  if (auto *page = AudioPage()) page->FillAudio();
}

void TAllParamsFrm::ResetPages(bool clear, bool enabled) {
  if (auto *page = CommonPage()) page->ResetCommon(clear, enabled);
  if (auto *page = VideoPage()) page->ResetVideo(clear, enabled);
  if (auto *page = AudioPage()) page->ResetAudio(clear, enabled);
}

// Leaves the codec list as it is; only FillVideo rebuilds the codec names.
void TAllParamsFrm::RefreshVideoPage() {
  if (auto *page = VideoPage()) page->FillVideoSubItems();
}

void TAllParamsFrm::RefreshAudioPage() {
  if (auto *page = AudioPage()) page->FillAudioSubItemData();
}
