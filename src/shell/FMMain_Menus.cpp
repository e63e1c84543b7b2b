// The actions of actlstMain, the main menu mmMain and the two pop-up menus.
#include "FMMain.h"

#include <QAction>
#include <QMenu>

void TMainApp::CreateActions() {}
void TMainApp::CreateMainMenu() {}
void TMainApp::CreatePopupMenus() {}

QAction *TMainApp::FindAction(const QString &name) const {
  for (QAction *a : actlstMain)
    if (a->objectName() == name) return a;
  return nullptr;
}

void TMainApp::SetActionEnabled(const QString &name, bool enabled) {
  if (QAction *a = FindAction(name)) a->setEnabled(enabled);
}

void TMainApp::TriggerAction(const QString &name) {
  if (QAction *a = FindAction(name)) a->trigger();
}
