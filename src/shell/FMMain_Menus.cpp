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
  // The field of TMainApp that CreateActions fills with the new action, so other code can use the
  // command directly without looking it up.
  QAction *TMainApp::*Member;
  // Becomes the object name that FindAction compares and that ShortcutDefs refers to. Names must
  // be unique, since the search stops at the first match.
  const char *Name;
  const char *Text;
  // An empty hint makes the tool tip fall back to the menu text, as for actAddDic.
  const char *Hint;
  int Icon;         // -1: none
  bool Enabled;     // at start
  void (TMainApp::*Handler)();
};

// QT_TRANSLATE_NOOP just marks the literals for the translation tools; the lookup happens when
// CreateActions passes them to tr(). The context has to stay TMainApp, because that is the one
// tr() searches in this class. A new command needs a row here, a field and a handler; its menu
// entries are added separately with LinkedItem.
const TActionDef kActions[] = {
    {&TMainApp::actAddFile, "actAddFile", QT_TRANSLATE_NOOP("TMainApp", "添加文件..."),
     QT_TRANSLATE_NOOP("TMainApp", "添加文件(s)"), 1, true, &TMainApp::actAddFileExecute},
    {&TMainApp::actAddDic, "actAddDic", QT_TRANSLATE_NOOP("TMainApp", "添加文件目录..."), "", -1, true,
     &TMainApp::actAddDicExecute},
    {&TMainApp::actRmvItem, "actRmvItem", QT_TRANSLATE_NOOP("TMainApp", "移除所选项"),
     QT_TRANSLATE_NOOP("TMainApp", "移除所选项"), 7, false, &TMainApp::actRmvItemExecute},
    {&TMainApp::actClearAll, "actClearAll", QT_TRANSLATE_NOOP("TMainApp", "清空列表"), "", -1, false,
     &TMainApp::actClearAllExecute},
    {&TMainApp::actItemProperty, "actItemProperty", QT_TRANSLATE_NOOP("TMainApp", "属性"), "", -1, false,
     &TMainApp::actItemPropertyExecute},
    {&TMainApp::actSelectAll, "actSelectAll", QT_TRANSLATE_NOOP("TMainApp", "选择所有项目"), "", -1, true,
     &TMainApp::actSelectAllExecute},
    {&TMainApp::actUnSelect, "actUnSelect", QT_TRANSLATE_NOOP("TMainApp", "取消全部选择"), "", -1, true,
     &TMainApp::actUnSelectExecute},
    {&TMainApp::actConvert, "actConvert", QT_TRANSLATE_NOOP("TMainApp", "开始转换所选项目"),
     QT_TRANSLATE_NOOP("TMainApp", "开始转换所选项"), 8, false, &TMainApp::actConvertExecute},
    {&TMainApp::actCvtPause, "actCvtPause", QT_TRANSLATE_NOOP("TMainApp", "暂停转换"),
     QT_TRANSLATE_NOOP("TMainApp", "暂停转换"), 6, false, &TMainApp::actCvtPauseExecute},
    {&TMainApp::actCvtStop, "actCvtStop", QT_TRANSLATE_NOOP("TMainApp", "停止转换"),
     QT_TRANSLATE_NOOP("TMainApp", "停止转换"), 0, false, &TMainApp::actCvtStopExecute},
    {&TMainApp::actSettings, "actSettings", QT_TRANSLATE_NOOP("TMainApp", "系统设置..."), "", -1, true,
     &TMainApp::actSettingsExecute},
    {&TMainApp::actOpenDic, "actOpenDic", "", "", -1, true, &TMainApp::actOpenDicExecute},
    {&TMainApp::actClip, "actClip", QT_TRANSLATE_NOOP("TMainApp", "媒体剪辑"),
     QT_TRANSLATE_NOOP("TMainApp", "编辑影片效果"), 4, false, &TMainApp::actClipExecute},
    {&TMainApp::actChain, "actChain", QT_TRANSLATE_NOOP("TMainApp", "合并媒体"),
     QT_TRANSLATE_NOOP("TMainApp", "链接所选文件[暂未开放]"), 5, false, &TMainApp::actChainExecute},
    {&TMainApp::actEffect, "actEffect", QT_TRANSLATE_NOOP("TMainApp", "编辑特效"),
     QT_TRANSLATE_NOOP("TMainApp", "影片效果"), 4, false, &TMainApp::actEffectExecute},
    {&TMainApp::actAddClone, "actAddClone", QT_TRANSLATE_NOOP("TMainApp", "增加转换方案"),
     QT_TRANSLATE_NOOP("TMainApp", "追加转换方案[暂未开放]"), 2, false, &TMainApp::actAddCloneExecute},
    {&TMainApp::actOverView, "actOverView", "", "", -1, true, &TMainApp::actOverViewExecute},
    {&TMainApp::actPopupCvtWnd, "actPopupCvtWnd", "", "", 9, true, &TMainApp::actPopupCvtWndExecute},
    {&TMainApp::actExit, "actExit", QT_TRANSLATE_NOOP("TMainApp", "退出"), "", -1, true, &TMainApp::actExitExecute},
    {&TMainApp::actAboutUs, "actAboutUs", QT_TRANSLATE_NOOP("TMainApp", "关于我们"), "", -1, true,
     &TMainApp::actAboutUsExecute},
    {&TMainApp::actHelpOnline, "actHelpOnline", QT_TRANSLATE_NOOP("TMainApp", "在线帮助"), "", -1, true,
     &TMainApp::actHelpOnlineExecute},
    {&TMainApp::actContactUs, "actContactUs", QT_TRANSLATE_NOOP("TMainApp", "客户反馈"), "", -1, true,
     &TMainApp::actContactUsExecute},
};

// Top-level menu texts carry three blanks on each side.
QString TopLevel(const QString &text) {
  // The blanks are added after translation, so translated texts need not contain them.
  return QStringLiteral("   ") + text + QStringLiteral("   ");
}

// A menu item linked to a command; hidden items stay in the menu invisibly.
QAction *LinkedItem(QMenu *menu, const char *name, QAction *command, const QString &text = QString(),
                    bool visible = true) {
  // A null text, the default, takes the command's text; a text passed in, such as "移除" in
  // pmMainRmv, replaces it for this item alone. The text is copied once, so a later setText on the
  // command does not reach the item.
  auto *item = new QAction(text.isNull() ? command->text() : text, menu);
  item->setObjectName(QString::fromLatin1(name));
  // Copied here because the changed signal reports later changes only, and commands such as
  // actRmvItem start disabled.
  item->setEnabled(command->isEnabled());
  item->setVisible(visible);
  // The signal also fires for a new icon or text, but just the enabled state is carried over,
  // which leaves the item's own text and visibility alone. With the item as context, the
  // connection ends when the item is deleted.
  QObject::connect(command, &QAction::changed, item, [item, command] { item->setEnabled(command->isEnabled()); });
  QObject::connect(item, &QAction::triggered, command, [command] { command->trigger(); });
  menu->addAction(item);
  return item;
}

// An entry without behaviour (the hidden after-converting and tools menus).
QAction *InertItem(QMenu *menu, const QString &text, bool ticked = false) {
  QAction *item = menu->addAction(text);
  if (ticked) {
    item->setCheckable(true);
    item->setChecked(true);
  }
  return item;
}
}  // namespace

// Has to run before the menus, the shortcuts and the tool bar are made, since they read the fields
// and the list filled here. The window is the parent of the actions and deletes them.
void TMainApp::CreateActions() {
  for (const TActionDef &def : kActions) {
    // An empty text skips tr() and gives a null string, as for actOpenDic.
    auto *action = new QAction(*def.Text ? tr(def.Text) : QString(), this);
    action->setObjectName(QString::fromLatin1(def.Name));
    const QString hint = *def.Hint ? tr(def.Hint) : QString();
    action->setToolTip(hint.isEmpty() ? action->text() : hint);
    // Index 0 is a real icon, used by actCvtStop, so the test must let zero through.
    if (def.Icon >= 0) action->setIcon(UnitIcons::Main43Icon(def.Icon));
    action->setEnabled(def.Enabled);
    const auto handler = def.Handler;
    // The lambda drops the checked flag that triggered carries, as the handlers take no argument,
    // and holds its own copy of the member pointer.
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    this->*def.Member = action;
    actlstMain << action;
  }
}

// The object names given to the items matter beyond this method: AssignShortcuts finds the items
// by them to add the key text.
void TMainApp::CreateMainMenu() {
  QMenuBar *mmMain = menuBar();

  QMenu *file = mmMain->addMenu(TopLevel(tr("文件(&F)")));
  file->setObjectName(QStringLiteral("mnFile"));
  LinkedItem(file, "mnItemAddFile", actAddFile);
  LinkedItem(file, "mnItemAddDic", actAddDic);
  file->addSeparator();
  // This hidden item sits between two separators. QMenu collapses neighbouring separators by
  // default, so a single line shows until the item is made visible.
  LinkedItem(file, "mnItemProperty", actItemProperty, QString(), false);
  file->addSeparator();
  LinkedItem(file, "mnItemExit", actExit);

  QMenu *edit = mmMain->addMenu(TopLevel(tr("编辑(&E)")));
  edit->setObjectName(QStringLiteral("mnEdit"));
  LinkedItem(edit, "mnItemRmvItem", actRmvItem);
  LinkedItem(edit, "mnItemClearAll", actClearAll);
  edit->addSeparator();
  LinkedItem(edit, "mnItemSelectAll", actSelectAll);
  LinkedItem(edit, "mnItemUnSelect", actUnSelect);
  edit->addSeparator();
  LinkedItem(edit, "mnItemChain", actChain, QString(), false);
  LinkedItem(edit, "mnItemClip", actClip);
  LinkedItem(edit, "mnItemEffect", actEffect, QString(), false);
  LinkedItem(edit, "mnItemAddClone", actAddClone, QString(), false);

  QMenu *convert = mmMain->addMenu(TopLevel(tr("转换(&C)")));
  convert->setObjectName(QStringLiteral("mnConvert"));
  LinkedItem(convert, "mnItemConvert", actConvert);
  LinkedItem(convert, "mnItemCvtPause", actCvtPause);
  LinkedItem(convert, "mnItemCvtStop", actCvtStop);
  convert->addSeparator();
  // The session's whole log.
  TLogWindowFM::AddMenuItem(convert, this);
  // With the submenu below hidden, this separator is the last visible entry, and QMenu by default
  // does not draw a separator at the end.
  convert->addSeparator();
  QMenu *after = convert->addMenu(tr("转换后动作"));
  after->setObjectName(QStringLiteral("mnAfterConvert"));
  // A submenu's entry in its parent is its menuAction, so that is what gets hidden; the visibility
  // of the QMenu itself is about popping up.
  after->menuAction()->setVisible(false);
  InertItem(after, tr("无"), true);
  InertItem(after, tr("打开输出目录"));
  InertItem(after, tr("退出"));
  InertItem(after, tr("关机"));

  QMenu *tools = mmMain->addMenu(TopLevel(tr("工具(&T)")));
  tools->setObjectName(QStringLiteral("mnTools"));
  // Takes the whole menu off the bar, including the settings entry. The command actSettings stays
  // enabled and can still be run through TriggerAction.
  tools->menuAction()->setVisible(false);
  QMenu *skin = tools->addMenu(tr("界面皮肤"));
  InertItem(skin, QStringLiteral("Fashion"), true);
  InertItem(skin, QStringLiteral("Classic"));
  LinkedItem(tools, "mnItemSettings", actSettings);
  tools->addSeparator();
  InertItem(tools, tr("查看输出目录"));

  QMenu *help = mmMain->addMenu(TopLevel(tr("帮助(&H)")));
  help->setObjectName(QStringLiteral("mnHelp"));
  LinkedItem(help, "mnItemHelpOnline", actHelpOnline);
  help->addSeparator();
  LinkedItem(help, "mnItemContactUs", actContactUs);
  LinkedItem(help, "mnItemAboutUs", actAboutUs);
}

// Both menus must exist before TToolBarFrm is constructed, which takes them as drop-downs for its
// add and remove buttons. The pmItem names keep these items apart from their mnItem twins in the
// main menu, so AssignShortcuts can address both.
void TMainApp::CreatePopupMenus() {
  pmMainFile = new QMenu(this);
  pmMainFile->setObjectName(QStringLiteral("pmMainFile"));
  LinkedItem(pmMainFile, "pmItemAddFile", actAddFile)->setToolTip(tr("添加文件"));
  LinkedItem(pmMainFile, "pmItemAddDic", actAddDic);

  pmMainRmv = new QMenu(this);
  pmMainRmv->setObjectName(QStringLiteral("pmMainRmv"));
  LinkedItem(pmMainRmv, "pmItemRmvItem", actRmvItem, tr("移除"));
  LinkedItem(pmMainRmv, "pmItemClearAll", actClearAll);
}

// The match is exact and case-sensitive. An unknown name gives null, which the two methods below
// turn into doing nothing.
QAction *TMainApp::FindAction(const QString &name) const {
  for (QAction *a : actlstMain)
    if (a->objectName() == name) return a;
  return nullptr;
}

// Setting the command is enough: its changed signal passes the state to the linked menu items, and
// tool buttons follow their default action.
void TMainApp::SetActionEnabled(const QString &name, bool enabled) {
  if (QAction *a = FindAction(name)) a->setEnabled(enabled);
}

// Runs the same handler as a click, and does nothing while the command is disabled.
void TMainApp::TriggerAction(const QString &name) {
  if (QAction *a = FindAction(name)) a->trigger();
}

namespace {
struct TShortcutDef {
  const char *Command;
  // The first key is the one shown in the menus, so the list must not be empty.
  QList<QKeySequence> Keys;
  QStringList MenuItems;   // the items that show the keys
};

// Built on the first call and shared afterwards. Ctrl+Return and Ctrl+Enter are both listed
// because Qt gives the main and the keypad key different codes.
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
  // Runs after both menu builders, as it looks up their finished items, and once only: a second
  // pass would append the key text again.
  for (const TShortcutDef &def : ShortcutDefs()) {
    // Used without a null check, so each Command above must match a Name in kActions.
    QAction *command = FindAction(QString::fromLatin1(def.Command));
    command->setShortcuts(def.Keys);
    command->setShortcutContext(Qt::WindowShortcut);
    // A shortcut is live only when its action belongs to a widget. The menus hold linked items,
    // not the command, so the window takes the command itself.
    addAction(command);
    // For actConvert the menu shows F5, while both Ctrl combinations work unseen.
    const QString keyText = def.Keys.front().toString(QKeySequence::NativeText);
    for (const QString &name : def.MenuItems) {
      // The search goes down through the menus; a name without an item is skipped.
      if (auto *item = findChild<QAction *>(name))
        item->setText(item->text() + QLatin1Char('\t') + keyText);
    }
  }
}

// Space plays and pauses the preview, wherever the focus is in the window
// (text boxes keep their own use of the key).
void TMainApp::AddPreviewShortcut() {
  // CreateFrames calls this last, once FPlayControl is set; without a preview no shortcut is made.
  auto *preview = qobject_cast<TPlayControlFrm *>(FPlayControl);
  if (!preview) return;
  auto *space = new QShortcut(QKeySequence(Qt::Key_Space), this);
  space->setObjectName(QStringLiteral("scPlayPause"));
  space->setContext(Qt::WindowShortcut);
  // The preview is the context object, so when FreeFramesOnClose deletes it the connection goes
  // too and the captured pointer is not used again.
  connect(space, &QShortcut::activated, preview, [preview] {
    if (preview->btnPlayPause->isEnabled()) preview->btnPlayPause->click();
  });
  // Extends the tip the button already has, so the preview frame must have set it by now.
  preview->btnPlayPause->setToolTip(tr("%1 (空格)").arg(preview->btnPlayPause->toolTip()));
}
