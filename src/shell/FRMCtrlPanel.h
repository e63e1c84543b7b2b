#pragma once
// The control panel under the conversion list: the current item's profile
// (and the way to the profile chooser), the output folder, and the one-line
// log box that every AddLog / SetLogText of the data hub ends up in.
#include <QFrame>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TMainApp;
class TMediaInfo;
class TProfile;

class TCtrlPanelFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 486;
  static constexpr int DesignHeight = 116;

  // Creates the default output folder when missing, shows the hub's output
  // folder, registers the listeners and becomes the hub's log box. The hub
  // (PfDataAdapter) must exist.
  explicit TCtrlPanelFrm(TMainApp *owner, QWidget *parent = nullptr);
  ~TCtrlPanelFrm() override;

  void ProfileChanged(TProfile *profile);     // profile-listener slot 0
  void CurrentItemChanged(TMediaInfo *item);  // current-item-listener slot 2
  // replace false: a new last line (AddLog); true: the whole text (SetLogText).
  void WriteLog(const QString &text, bool replace);
  // The run's overall progress under the log box (times in milliseconds,
  // -1 while unknown); hidden again when the run ends.
  void ShowRunProgress(int percent, qint64 elapsedMs, qint64 leftMs);
  void HideRunProgress();

  QFrame *panelCPMain = nullptr;
  QLabel *lblProfileTitle = nullptr;
  QLineEdit *edtProfileName = nullptr;
  QToolButton *btnOpenCvtWnd = nullptr;
  QLabel *lblOutputTitle = nullptr;
  QLineEdit *edtOutputBro = nullptr;       // the folder box; its browse button follows
  QToolButton *btnOutputBrowse = nullptr;
  QPushButton *btnOutputOpen = nullptr;
  QPlainTextEdit *mmoLog = nullptr;
  QToolButton *btnPopupLogFile = nullptr;   // opens the log window
  QProgressBar *sprgrsbrRun = nullptr;

  void edtProfileNameMouseDown();
  void btnOpenCvtWndClick();
  void btnOutputOpenClick();
  void btnOutputBrowseClick();
  void edtOutputBroChange();
  void btnPopupLogFileClick();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void CreateControls();
  void PlaceControls();
  void OpenProfileChooser();
  void ShowPathError();

  TMainApp *FOwner;
  bool FRestoringFolder = false;
  bool FEditPending = false;   // the user has edited the folder box since its last check
};
