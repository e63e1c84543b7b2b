/*
 * Builds the window's tool bar: a row of flat icon buttons, with dividers between the groups and a
 * two-line tip panel after them. The constructor first gives stlbrOpps its row layout, because the
 * helper methods append to that layout; the order of their calls is therefore the order on screen
 * from left to right. The buttons carry no logic of their own: a click triggers the main window's
 * action, and the action's state shows on the button. The owner must already have its actions and
 * pop-up menus.
 */
#include "FRMToolBar.h"

#include "FMMain.h"
#include "UnitElidedText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 49;
// Added to the width of a button with a drop-down, giving 50 + 14 = 64 pixels.
constexpr int kArrowWidth = 14;

// The families are tried in order until one is installed. A size in pixels keeps the text within
// the fixed height of the info panel.
QFont TipFont(int pixelHeight) {
  QFont font;
  font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                    QStringLiteral("WenQuanYi Micro Hei")});
  font.setPixelSize(pixelHeight);
  font.setBold(true);
  return font;
}
}  // namespace

TToolBarFrm::TToolBarFrm(TMainApp *owner, QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("ToolBarFrm"));
  setFixedHeight(DesignHeight);
  // Flat buttons that light up under the mouse; the drop-down part keeps the
  // style's own arrow.
  setStyleSheet(QStringLiteral(
      "QToolButton { background: transparent; border: 1px solid transparent; border-radius: 3px; padding: 0; }"
      "QToolButton:hover { background: #eef3fb; border-color: #9fb6d8; }"
      "QToolButton:pressed { background: #d6dde7; }"
      "QToolButton[popupMode=\"1\"] { padding-right: 12px; }"
      "QToolButton::menu-button { background: transparent; border: none; width: 12px; }"
      "QToolButton::menu-button:hover { border-left: 1px solid #9fb6d8; }"));

  stlbrOpps = new QWidget(this);
  stlbrOpps->setObjectName(QStringLiteral("stlbrOpps"));
  auto *outer = new QHBoxLayout(this);
  // Half of the spare height goes above the row, which centres it in the bar.
  outer->setContentsMargins(0, (DesignHeight - kButtonHeight) / 2, 0, 0);
  outer->addWidget(stlbrOpps, 0, Qt::AlignTop);

  auto *row = new QHBoxLayout(stlbrOpps);
  row->setContentsMargins(12, 0, 0, 0);
  row->setSpacing(0);

  tbtnAddFile = AddButton("tbtnAddFile", owner->actAddFile, owner->pmMainFile);
  tbtnRmvFile = AddButton("tbtnRmvFile", owner->actRmvItem, owner->pmMainRmv);
  AddDivider();
  tbtnClip = AddButton("tbtnClip", owner->actClip);
  tbtnChain = AddButton("tbtnChain", owner->actChain);
  tbtnEffects = AddButton("tbtnEffects", owner->actEffect);
  tbtnAddClone = AddButton("tbtnAddClone", owner->actAddClone);
  // Hidden together with their commands.
  tbtnChain->hide();
  // A hidden widget takes no room in a layout, so the clip button stands alone between the two
  // dividers.
  tbtnEffects->hide();
  tbtnAddClone->hide();
  AddDivider();
  tbtnConvert = AddButton("tbtnConvert", owner->actConvert);
  tbtnPause = AddButton("tbtnPause", owner->actCvtPause);
  tbtnStop = AddButton("tbtnStop", owner->actCvtStop);
  CreateInfoPanel();
  // The stretch takes the spare width, keeping everything before it at the left.
  row->addStretch(1);
}

// A null dropDown gives a plain button. The button does not own the menu, which stays a child of
// the main window.
QToolButton *TToolBarFrm::AddButton(const char *name, QAction *action, QMenu *dropDown) {
  auto *button = new QToolButton(stlbrOpps);
  button->setObjectName(QString::fromLatin1(name));
  button->setDefaultAction(action);   // icon, hint and enabled state follow the action
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setIconSize(QSize(43, 43));
  button->setAutoRaise(true);
  int width = kButtonWidth;
  if (dropDown) {
    button->setMenu(dropDown);
    // The main part triggers the action and the arrow opens the menu. This mode has the value 1,
    // which the style sheet selects to reserve room for the arrow.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    width += kArrowWidth;
  }
  button->setFixedSize(width, kButtonHeight);
  stlbrOpps->layout()->addWidget(button);
  return button;
}

void TToolBarFrm::AddDivider() {
  auto *divider = new QFrame(stlbrOpps);
  divider->setFrameShape(QFrame::VLine);
  divider->setFrameShadow(QFrame::Sunken);
  divider->setFixedSize(8, kButtonHeight - 10);
  // The cast is needed for the alignment argument, which QLayout's addWidget lacks; it relies on
  // the constructor having installed a QHBoxLayout.
  static_cast<QHBoxLayout *>(stlbrOpps->layout())->addWidget(divider, 0, Qt::AlignVCenter);
}

void TToolBarFrm::CreateInfoPanel() {
  spnlInfo = new QFrame(stlbrOpps);
  spnlInfo->setObjectName(QStringLiteral("spnlInfo"));
  // Of the 49 pixels in height, margins take 16 and spacing 6, leaving 27 for texts of 13 and 12
  // pixels.
  spnlInfo->setFixedSize(600, kButtonHeight);
  auto *column = new QVBoxLayout(spnlInfo);
  column->setContentsMargins(16, 8, 0, 8);
  column->setSpacing(6);
  // Longer texts of another language end in "…" (the whole text in the tool tip).
  lblTipInfo = new TElidedLabel(tr("感谢您使用 vconv 系列视频转换软件！"), spnlInfo);
  lblTipInfo->setObjectName(QStringLiteral("lblTipInfo"));
  lblTipInfo->setFont(TipFont(13));
  lblTipInfo1 = new TElidedLabel(tr("小提示：按住[Ctrl]或[Shift]可同时选中多个文件进行批量设置和转换"), spnlInfo);
  lblTipInfo1->setObjectName(QStringLiteral("lblTipInfo1"));
  lblTipInfo1->setFont(TipFont(12));
  lblTipInfo1->setStyleSheet(QStringLiteral("color: #5a6270;"));
  column->addWidget(lblTipInfo);
  column->addWidget(lblTipInfo1);
  stlbrOpps->layout()->addWidget(spnlInfo);
}
