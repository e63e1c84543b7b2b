// FormShow's frames and their release by the close check.
#include "FMMain.h"

#include "FRMCtrlPanel.h"
#include "FRMToolBar.h"
#include "FRMVideoList.h"
#include "FRMPlayControl.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace {
// Stands in for a frame that is not built yet, at the frame's design size.
QWidget *Placeholder(const char *name, int width, int height) {
  auto *frame = new QFrame;
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(QFrame::StyledPanel);
  if (width > 0) frame->setMinimumWidth(width);
  if (height > 0) frame->setFixedHeight(height);
  return frame;
}
}  // namespace

void TMainApp::CreateFrames() {
  // 1. Tool bar, on top of the window above panelContent.
  FToolBar = new TToolBarFrm(this);
  FToolBar->setParent(centralWidget());
  FToolBar->setGeometry(0, 0, 980, 60);
  FToolBar->show();
  // 2. Conversion list at the top of panelLeft; 3. control panel below it.
  FVideoList = new TVideoListFrm;
  FVideoList->setFixedHeight(514);
  panelLeft->layout()->addWidget(FVideoList);
  FCtrlPanel = new TCtrlPanelFrm(this);
  panelLeft->layout()->addWidget(FCtrlPanel);
  // 4. Quick parameters at the top of panelPlay; 5. preview at its bottom.
  FQuickParams = Placeholder("QuickParamsFrm", 0, 0);
  panelPlay->layout()->addWidget(FQuickParams);
  FPlayControl = new TPlayControlFrm;
  panelPlay->layout()->addWidget(FPlayControl);
  // 6. All parameters fill panelParams, which stays hidden.
  FAllParams = Placeholder("AllParamsFrm", 0, 0);
  panelParams->layout()->addWidget(FAllParams);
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
