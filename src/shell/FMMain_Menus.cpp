// The actions of actlstMain, the main menu mmMain and the two pop-up menus.
// Menu entries are items linked to an action: they take its enabled state
// and only trigger it, so a disabled command stays inert wherever it shows.
#include "FMMain.h"

#include "FMLogWindow.h"
#include "UnitIcons.h"

#include "FRMPlayControl.h"
#include "UnitIconButton.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QMenu>
#include <QMenuBar>

namespace {
// A command: menu text, hint (tool tip of its tool button), 43-pixel icon.
struct TActionDef {
  QAction *TMainApp::*Member;
  const char *Name;
  const char *Text;
  const char *Hint;
  int Icon;         // -1: none
  bool Enabled;     // at start
  void (TMainApp::*Handler)();
};

const TActionDef kActions[] = {
    {&TMainApp::actAddFile, "actAddFile", "添加文件...", "添加文件(s)", 1, true, &TMainApp::actAddFileExecute},
    {&TMainApp::actAddDic, "actAddDic", "添加文件目录...", "", -1, true, &TMainApp::actAddDicExecute},
    {&TMainApp::actRmvItem, "actRmvItem", "移除所选项", "移除所选项", 7, false, &TMainApp::actRmvItemExecute},
    {&TMainApp::actClearAll, "actClearAll", "清空列表", "", -1, false, &TMainApp::actClearAllExecute},
    {&TMainApp::actItemProperty, "actItemProperty", "属性", "", -1, false, &TMainApp::actItemPropertyExecute},
    {&TMainApp::actSelectAll, "actSelectAll", "选择所有项目", "", -1, true, &TMainApp::actSelectAllExecute},
    {&TMainApp::actUnSelect, "actUnSelect", "取消全部选择", "", -1, true, &TMainApp::actUnSelectExecute},
    {&TMainApp::actConvert, "actConvert", "开始转换所选项目", "开始转换所选项", 8, false, &TMainApp::actConvertExecute},
    {&TMainApp::actCvtPause, "actCvtPause", "暂停转换", "暂停转换", 6, false, &TMainApp::actCvtPauseExecute},
    {&TMainApp::actCvtStop, "actCvtStop", "停止转换", "停止转换", 0, false, &TMainApp::actCvtStopExecute},
    {&TMainApp::actSettings, "actSettings", "系统设置...", "", -1, true, &TMainApp::actSettingsExecute},
    {&TMainApp::actOpenDic, "actOpenDic", "", "", -1, true, &TMainApp::actOpenDicExecute},
    {&TMainApp::actClip, "actClip", "媒体剪辑", "编辑影片效果", 4, false, &TMainApp::actClipExecute},
    {&TMainApp::actChain, "actChain", "合并媒体", "链接所选文件[暂未开放]", 5, false, &TMainApp::actChainExecute},
    {&TMainApp::actEffect, "actEffect", "编辑特效", "影片效果", 4, false, &TMainApp::actEffectExecute},
    {&TMainApp::actAddClone, "actAddClone", "增加转换方案", "追加转换方案[暂未开放]", 2, false,
     &TMainApp::actAddCloneExecute},
    {&TMainApp::actOverView, "actOverView", "", "", -1, true, &TMainApp::actOverViewExecute},
    {&TMainApp::actPopupCvtWnd, "actPopupCvtWnd", "", "", 9, true, &TMainApp::actPopupCvtWndExecute},
    {&TMainApp::actExit, "actExit", "退出", "", -1, true, &TMainApp::actExitExecute},
    {&TMainApp::actAboutUs, "actAboutUs", "关于我们", "", -1, true, &TMainApp::actAboutUsExecute},
    {&TMainApp::actHelpOnline, "actHelpOnline", "在线帮助", "", -1, true, &TMainApp::actHelpOnlineExecute},
    {&TMainApp::actContactUs, "actContactUs", "客户反馈", "", -1, true, &TMainApp::actContactUsExecute},
};

// Top-level menu texts carry three blanks on each side.
QString TopLevel(const char *text) {
  return QStringLiteral("   ") + QString::fromUtf8(text) + QStringLiteral("   ");
}

// A menu item linked to a command; hidden items stay in the menu invisibly.
QAction *LinkedItem(QMenu *menu, const char *name, QAction *command, const char *text = nullptr,
                    bool visible = true) {
  auto *item = new QAction(text ? QString::fromUtf8(text) : command->text(), menu);
  item->setObjectName(QString::fromLatin1(name));
  item->setEnabled(command->isEnabled());
  item->setVisible(visible);
  QObject::connect(command, &QAction::changed, item, [item, command] { item->setEnabled(command->isEnabled()); });
  QObject::connect(item, &QAction::triggered, command, [command] { command->trigger(); });
  menu->addAction(item);
  return item;
}

// An entry without behaviour (the hidden after-converting and tools menus).
QAction *InertItem(QMenu *menu, const char *text, bool ticked = false) {
  QAction *item = menu->addAction(QString::fromUtf8(text));
  if (ticked) {
    item->setCheckable(true);
    item->setChecked(true);
  }
  return item;
}
}  // namespace

void TMainApp::CreateActions() {
  for (const TActionDef &def : kActions) {
    auto *action = new QAction(QString::fromUtf8(def.Text), this);
    action->setObjectName(QString::fromLatin1(def.Name));
    const QString hint = QString::fromUtf8(def.Hint);
    action->setToolTip(hint.isEmpty() ? action->text() : hint);
    if (def.Icon >= 0) action->setIcon(UnitIcons::Main43Icon(def.Icon));
    action->setEnabled(def.Enabled);
    const auto handler = def.Handler;
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    this->*def.Member = action;
    actlstMain << action;
  }
}

void TMainApp::CreateMainMenu() {
  QMenuBar *mmMain = menuBar();

  QMenu *file = mmMain->addMenu(TopLevel("文件(&F)"));
  file->setObjectName(QStringLiteral("mnFile"));
  LinkedItem(file, "mnItemAddFile", actAddFile);
  LinkedItem(file, "mnItemAddDic", actAddDic);
  file->addSeparator();
  LinkedItem(file, "mnItemProperty", actItemProperty, nullptr, false);
  file->addSeparator();
  LinkedItem(file, "mnItemExit", actExit);

  QMenu *edit = mmMain->addMenu(TopLevel("编辑(&E)"));
  edit->setObjectName(QStringLiteral("mnEdit"));
  LinkedItem(edit, "mnItemRmvItem", actRmvItem);
  LinkedItem(edit, "mnItemClearAll", actClearAll);
  edit->addSeparator();
  LinkedItem(edit, "mnItemSelectAll", actSelectAll);
  LinkedItem(edit, "mnItemUnSelect", actUnSelect);
  edit->addSeparator();
  LinkedItem(edit, "mnItemChain", actChain, nullptr, false);
  LinkedItem(edit, "mnItemClip", actClip);
  LinkedItem(edit, "mnItemEffect", actEffect, nullptr, false);
  LinkedItem(edit, "mnItemAddClone", actAddClone, nullptr, false);

  QMenu *convert = mmMain->addMenu(TopLevel("转换(&C)"));
  convert->setObjectName(QStringLiteral("mnConvert"));
  LinkedItem(convert, "mnItemConvert", actConvert);
  LinkedItem(convert, "mnItemCvtPause", actCvtPause);
  LinkedItem(convert, "mnItemCvtStop", actCvtStop);
  convert->addSeparator();
  // The session's whole log.
  TLogWindowFM::AddMenuItem(convert, this);
  convert->addSeparator();
  QMenu *after = convert->addMenu(QStringLiteral("转换后动作"));
  after->setObjectName(QStringLiteral("mnAfterConvert"));
  after->menuAction()->setVisible(false);
  InertItem(after, "无", true);
  InertItem(after, "打开输出目录");
  InertItem(after, "退出");
  InertItem(after, "关机");

  QMenu *tools = mmMain->addMenu(TopLevel("工具(&T)"));
  tools->setObjectName(QStringLiteral("mnTools"));
  tools->menuAction()->setVisible(false);
  QMenu *skin = tools->addMenu(QStringLiteral("界面皮肤"));
  InertItem(skin, "Fashion", true);
  InertItem(skin, "Classic");
  LinkedItem(tools, "mnItemSettings", actSettings);
  tools->addSeparator();
  InertItem(tools, "查看输出目录");

  QMenu *help = mmMain->addMenu(TopLevel("帮助(&H)"));
  help->setObjectName(QStringLiteral("mnHelp"));
  LinkedItem(help, "mnItemHelpOnline", actHelpOnline);
  help->addSeparator();
  LinkedItem(help, "mnItemContactUs", actContactUs);
  LinkedItem(help, "mnItemAboutUs", actAboutUs);
}

void TMainApp::CreatePopupMenus() {
  pmMainFile = new QMenu(this);
  pmMainFile->setObjectName(QStringLiteral("pmMainFile"));
  LinkedItem(pmMainFile, "pmItemAddFile", actAddFile)->setToolTip(QStringLiteral("添加文件"));
  LinkedItem(pmMainFile, "pmItemAddDic", actAddDic);

  pmMainRmv = new QMenu(this);
  pmMainRmv->setObjectName(QStringLiteral("pmMainRmv"));
  LinkedItem(pmMainRmv, "pmItemRmvItem", actRmvItem, "移除");
  LinkedItem(pmMainRmv, "pmItemClearAll", actClearAll);
}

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

namespace {
struct TShortcutDef {
  const char *Command;
  QList<QKeySequence> Keys;
  QStringList MenuItems;   // the items that show the keys
};

const QList<TShortcutDef> &ShortcutDefs() {
  static const QList<TShortcutDef> defs{
      {"actAddFile", {QKeySequence(Qt::CTRL | Qt::Key_O)}, {"mnItemAddFile", "pmItemAddFile"}},
      {"actRmvItem", {QKeySequence(Qt::Key_Delete)}, {"mnItemRmvItem", "pmItemRmvItem"}},
      {"actSelectAll", {QKeySequence(Qt::CTRL | Qt::Key_A)}, {"mnItemSelectAll"}},
      {"actConvert",
       {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
       {"mnItemConvert"}},
      {"actExit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, {"mnItemExit"}},
  };
  return defs;
}
}  // namespace

// Each key belongs to its command alone, active anywhere in the main window.
// The menu items linked to it only show the key (the text after the tab), so
// no second shortcut ever competes for it.
void TMainApp::AssignShortcuts() {
  for (const TShortcutDef &def : ShortcutDefs()) {
    QAction *command = FindAction(QString::fromLatin1(def.Command));
    command->setShortcuts(def.Keys);
    command->setShortcutContext(Qt::WindowShortcut);
    addAction(command);
    const QString keyText = def.Keys.front().toString(QKeySequence::NativeText);
    for (const QString &name : def.MenuItems) {
      if (auto *item = findChild<QAction *>(name))
        item->setText(item->text() + QLatin1Char('\t') + keyText);
    }
  }
}

// Space plays and pauses the preview, wherever the focus is in the window
// (text boxes keep their own use of the key).
void TMainApp::AddPreviewShortcut() {
  auto *preview = qobject_cast<TPlayControlFrm *>(FPlayControl);
  if (!preview) return;
  auto *space = new QShortcut(QKeySequence(Qt::Key_Space), this);
  space->setObjectName(QStringLiteral("scPlayPause"));
  space->setContext(Qt::WindowShortcut);
  connect(space, &QShortcut::activated, preview, [preview] {
    if (preview->btnPlayPause->isEnabled()) preview->btnPlayPause->click();
  });
  preview->btnPlayPause->setToolTip(preview->btnPlayPause->toolTip() + QStringLiteral(" (空格)"));
}
