// FormShow's frames and their release by the close check.
#include "FMMain.h"

#include "FRMCtrlPanel.h"
#include "FRMToolBar.h"
#include "FRMVideoList.h"
#include "FRMPlayControl.h"
#include "FRMAllParams.h"
#include "FRMQuickParams.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSplitter>

namespace {
// The detailed parameter pages are the only place to change the codec entry,
// frame rate, sample rate, channels, volume and extension, so their column is
// shown: the window grows by the column and its splitter instead of
// squeezing the conversion list.
void ShowParamsColumn(TMainApp *window) {
  const int column = 224 + window->spltrMain->handleWidth();
  const int width = TMainApp::DesignClientSize.width() + column;
  window->clientMain->setMinimumWidth(width);
  window->panelParams->show();
  window->spltrMain->setSizes({width - 236 - 224 - 2 * window->spltrMain->handleWidth(), 236, 224});
  window->FitIntoScreen();
}
}  // namespace

void TMainApp::CreateFrames() {
  // 1. Tool bar, on top of the window above panelContent.
  FToolBar = new TToolBarFrm(this);
  panelToolBar->layout()->addWidget(FToolBar);
  // 2. Conversion list at the top of panelLeft; 3. control panel below it.
  FVideoList = new TVideoListFrm;
  FVideoList->setMinimumHeight(514);
  static_cast<QBoxLayout *>(panelLeft->layout())->addWidget(FVideoList, 1);
  FCtrlPanel = new TCtrlPanelFrm(this);
  FCtrlPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  FCtrlPanel->setFixedHeight(TCtrlPanelFrm::DesignHeight);
  panelLeft->layout()->addWidget(FCtrlPanel);
  // 4. Quick parameters at the top of panelPlay; 5. preview at its bottom.
  auto *quickParams = new TQuickParamsFrm;
  FQuickParams = quickParams;
  panelPlay->layout()->addWidget(FQuickParams);
  FPlayControl = new TPlayControlFrm;
  panelPlay->layout()->addWidget(FPlayControl);
  // 6. All parameters fill panelParams.
  auto *allParams = new TAllParamsFrm;
  FAllParams = allParams;
  panelParams->layout()->addWidget(FAllParams);
  allParams->ConnectQuickParams(quickParams);
  if (auto *list = qobject_cast<TVideoListFrm *>(FVideoList)) {
    connect(quickParams, &TQuickParamsFrm::RefreshSizesRequested, list, &TVideoListFrm::RefreshSizes);
    connect(allParams, &TAllParamsFrm::RefreshSizesRequested, list, &TVideoListFrm::RefreshSizes);
    ConnectRunToPanel(list);
  }
  ShowParamsColumn(this);
  AddPreviewShortcut();
}

// The control panel shows the run's overall progress; a new run starts with
// the pause command's icon, whatever the last run left.
void TMainApp::ConnectRunToPanel(TVideoListFrm *list) {
  if (auto *panel = qobject_cast<TCtrlPanelFrm *>(FCtrlPanel)) {
    connect(list, &TVideoListFrm::RunProgress, panel, &TCtrlPanelFrm::ShowRunProgress);
    connect(list, &TVideoListFrm::RunEnded, panel, &TCtrlPanelFrm::HideRunProgress);
  }
  connect(list, &TVideoListFrm::RunEnded, this, [this] { SetPauseIcon(6); });
}

bool TMainApp::RunUnderWay() const {
  auto *list = qobject_cast<TVideoListFrm *>(FVideoList);
  return list && list->FConverting;
}

void TMainApp::FreeFramesOnClose() {
  if (FClosed) return;
  FClosed = true;
  // The player stops and its threads end before the frame goes.
  if (auto *preview = qobject_cast<TPlayControlFrm *>(FPlayControl)) preview->AttachPlayer(false);
  delete FPlayControl;
  FPlayControl = nullptr;
  delete FVideoList;
  FVideoList = nullptr;
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}
