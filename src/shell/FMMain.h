#pragma once
#include <QMainWindow>

class QFileDialog;
class QSplitter;
class TMediaInfo;
class TProfile;

// The main window: client area 980 x 690, fixed size, centred. A tool bar
// frame on top and, from y = 62, three columns: the list and control panel,
// the quick parameters and preview, and the (hidden) parameter pages.
class TMainApp : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainApp(QWidget *parent = nullptr);  // FormCreate
  ~TMainApp() override;

  static const QString &OpenDialogFilter();
  static QString ProductTitle();

  // Shared with the rows, the control panel and the chooser command.
  int FPopupLeft = 0;
  int FPopupTop = 0;
  bool FPopupFromItem = false;
  QString FDetailText;

  // Data-hub listeners: profile slot 3, current-item slot 0.
  void ProfileChanged(TProfile *profile);
  void CurrentItemChanged(TMediaInfo *item);

  // True while the conversion list reports a run under way.
  bool RunUnderWay() const;
  // The exit command: ends the message loop without the close check.
  void ExitProgram();

  QWidget *panelContent = nullptr;
  QWidget *panelLeft = nullptr;
  QWidget *panelPlay = nullptr;
  QWidget *panelParams = nullptr;
  QSplitter *spltrMain = nullptr;   // its two handles are spltr1 and spltr2
  QFileDialog *dlgOpenMain = nullptr;

  // The frames, created by FormShow in this order.
  QWidget *FToolBar = nullptr;
  QWidget *FVideoList = nullptr;
  QWidget *FCtrlPanel = nullptr;
  QWidget *FQuickParams = nullptr;
  QWidget *FPlayControl = nullptr;
  QWidget *FAllParams = nullptr;
  bool FramesCreated() const { return FFramesCreated; }

 protected:
  void showEvent(QShowEvent *event) override;    // FormShow on the first show
  void closeEvent(QCloseEvent *event) override;  // FormCloseQuery

 private:
  void BuildLayout();
  void FormShow();
  void CreateFrames();        // FMMain_Frames.cpp
  void FreeFramesOnClose();   // FMMain_Frames.cpp
  bool FFramesCreated = false;
  bool FClosed = false;
};

extern TMainApp *MainApp;
