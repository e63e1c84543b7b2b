// The handlers of the main window's commands and its two data-hub listeners,
// which are the rules that enable and disable the commands.
#include "FMMain.h"

#include "FMEffects.h"
#include "FMFloatConvert.h"
#include "FMItmDetail.h"
#include "FRMCtrlPanel.h"
#include "FRMPlayControl.h"
#include "FRMVideoList.h"
#include "UnitIcons.h"
#include "UnitLinks.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QCoreApplication>
#include <QMessageBox>

namespace {
constexpr int kPauseIcon = 6;
constexpr int kResumeIcon = 10;
}  // namespace

static TVideoListFrm *List() { return MainApp ? qobject_cast<TVideoListFrm *>(MainApp->FVideoList) : nullptr; }

void TMainApp::actAddFileExecute() {
  if (dlgOpenMain->exec() != QDialog::Accepted) return;
  const QStringList files = dlgOpenMain->selectedFiles();
  if (files.isEmpty()) return;
  // In natural order, like drops and folders, whatever order the dialog
  // hands them over in.
  AddMediaPaths(files);
}

void TMainApp::actAddDicExecute() {
  QString folder;
  if (!TPFTools::BrowseForFolder(this, QStringLiteral("Add Media Folder"), QStringLiteral(" "), folder)) return;
  AddMediaPaths({folder});
}

void TMainApp::AddMediaPaths(const QStringList &paths) {
  TVideoListFrm *list = List();
  if (!list || paths.isEmpty() || !actAddFile->isEnabled()) return;
  actClearAll->setEnabled(true);
  actSelectAll->setEnabled(true);
  list->AddPaths(paths);
}

void TMainApp::actRmvItemExecute() {
  if (TVideoListFrm *list = List()) list->RemoveSelected();
}

void TMainApp::actClearAllExecute() {
  if (TVideoListFrm *list = List()) list->ClearList();
}

void TMainApp::actSelectAllExecute() {
  if (TVideoListFrm *list = List()) list->SelectAll();
}

void TMainApp::actUnSelectExecute() {
  if (TVideoListFrm *list = List()) list->UnselectAll();
}

void TMainApp::actItemPropertyExecute() {
  if (!FItmDetail) FItmDetail = new TItmDetailFM(this);
  if (FItmDetail->isVisible() && FItmDetail->isActiveWindow()) return;
  FItmDetail->SetInfo(FDetailText);
  FItmDetail->ShowCentred();
}

void TMainApp::actConvertExecute() {
  TVideoListFrm *list = List();
  if (!list) return;
  SetPauseIcon(kPauseIcon);
  list->StartConversion();
  actConvert->setEnabled(false);
  // A run in which no task could be made has already ended inside
  // StartConversion; there is nothing to pause or stop then.
  actCvtPause->setEnabled(list->FConverting);
  actCvtStop->setEnabled(list->FConverting);
}

void TMainApp::SetPauseIcon(int index) {
  FPauseIcon = index;
  actCvtPause->setIcon(UnitIcons::Main43Icon(index));
}

void TMainApp::actCvtPauseExecute() {
  TVideoListFrm *list = List();
  if (FPauseIcon == kPauseIcon) {
    SetPauseIcon(kResumeIcon);
    if (list) list->PauseRun(true);
  } else {
    SetPauseIcon(kPauseIcon);
    if (list) list->PauseRun(false);
  }
}

void TMainApp::actCvtStopExecute() {
  const auto answer = QMessageBox::question(this, windowTitle(), tr("确定要停止所有转换中的任务吗？"),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  actConvert->setEnabled(false);
  actCvtPause->setEnabled(false);
  actCvtStop->setEnabled(false);
  if (TVideoListFrm *list = List()) list->StopAll();
}

// A stop already confirmed is under way when the stop command is disabled.
// The frames are freed with the window once the loop has ended: a dialog's
// loop may be the one running now, and its caller still uses them.
void TMainApp::EndOnSignal(int code) {
  if (RunUnderWay() && actCvtStop->isEnabled()) {
    actConvert->setEnabled(false);
    actCvtPause->setEnabled(false);
    actCvtStop->setEnabled(false);
    if (TVideoListFrm *list = List()) list->StopAll();
  }
  QCoreApplication::exit(code);
}

// The effects editor, on the current item; a new window for every use.
void TMainApp::OpenEffectsEditor(int pageIndex, bool detachPlayer) {
  TMediaInfo *item = PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr;
  if (!item) return;
  auto *preview = qobject_cast<TPlayControlFrm *>(FPlayControl);
  // The preview's player must be stopped (and its threads gone) before the
  // editor opens its own player on the same file.
  if (detachPlayer && preview) preview->AttachPlayer(false);
  TEffectForm::Execute(item, this, pageIndex);
  if (detachPlayer && preview) preview->AttachPlayer(true);
  // The editor's event loop may have run other handlers: look the item up again.
  TMediaInfo *current = PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr;
  if (TVideoListFrm *list = List(); list && current)
    list->SetEffectButton(current->DurationEft || current->CropEft || current->WaterMarkEft);
}

void TMainApp::actClipExecute() { OpenEffectsEditor(0, true); }
void TMainApp::actEffectExecute() { OpenEffectsEditor(1, false); }

void TMainApp::actPopupCvtWndExecute() {
  if (!FFloatConvert) FFloatConvert = new TFloatConvertForm(this);
  if (FFloatConvert->isVisible() && FFloatConvert->isActiveWindow()) return;
  QPoint topLeft(FPopupLeft, FPopupTop);
  if (!FPopupFromItem) {
    auto *panel = qobject_cast<TCtrlPanelFrm *>(FCtrlPanel);
    if (panel) {
      const QPoint box = panel->edtProfileName->mapToGlobal(QPoint(0, 0));
      topLeft = QPoint(box.x() - 4, box.y() - FFloatConvert->height() - 4);
    }
  }
  static_cast<TFloatConvertForm *>(FFloatConvert)->PopupAt(topLeft);
}

void TMainApp::actAboutUsExecute() { UnitLinks::OpenOrReport(this, UnitLinks::ContactPage()); }
void TMainApp::actContactUsExecute() { UnitLinks::OpenOrReport(this, UnitLinks::ContactPage()); }
void TMainApp::actHelpOnlineExecute() { UnitLinks::OpenOrReport(this, UnitLinks::OnlineGuide()); }

// Delete on a row that is converting: the remove command is off for it; say why.
void TMainApp::keyPressEvent(QKeyEvent *event) {
  const TMediaInfo *item = PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr;
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && !actRmvItem->isEnabled() && item &&
      item->Converting) {
    event->accept();
    QMessageBox::information(this, windowTitle(), tr("“%1”正在转换，不能移除。\n请先停止转换再移除。").arg(item->FileName));
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// --- the enabling rules ----------------------------------------------------

void TMainApp::CurrentItemChanged(TMediaInfo *item) {
  const bool usable = item && !item->Converting;
  for (QAction *a : {actRmvItem, actClip, actEffect, actItemProperty, actUnSelect}) a->setEnabled(usable);
  const TVideoListFrm *list = List();
  const bool running = list && list->FConverting;
  actConvert->setEnabled(usable && item->Profile && !running);
}

void TMainApp::ProfileChanged(TProfile *profile) {
  TMediaInfo *item = PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr;
  const TVideoListFrm *list = List();
  if (!item || (list && list->FConverting)) return;
  actConvert->setEnabled(profile && item->Profile == profile);
}
