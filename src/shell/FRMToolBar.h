#pragma once
// The tool bar frame across the top of the main window: buttons for the main
// window's commands (each button only triggers its action) and two tips.
#include <QFrame>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TMainApp;

class TToolBarFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignHeight = 60;

  explicit TToolBarFrm(TMainApp *owner, QWidget *parent = nullptr);

  QWidget *stlbrOpps = nullptr;
  QToolButton *tbtnAddFile = nullptr;
  QToolButton *tbtnRmvFile = nullptr;
  QToolButton *tbtnClip = nullptr;
  QToolButton *tbtnChain = nullptr;
  QToolButton *tbtnEffects = nullptr;
  QToolButton *tbtnAddClone = nullptr;
  QToolButton *tbtnConvert = nullptr;
  QToolButton *tbtnPause = nullptr;
  QToolButton *tbtnStop = nullptr;
  QFrame *spnlInfo = nullptr;
  QLabel *lblTipInfo = nullptr;
  QLabel *lblTipInfo1 = nullptr;

 private:
  QToolButton *AddButton(const char *name, QAction *action, QMenu *dropDown = nullptr);
  void AddDivider();
  void CreateInfoPanel();
};
