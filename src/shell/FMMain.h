#pragma once
#include <QList>
#include <QMainWindow>

class QAction;
class QFileDialog;
class QMenu;
class QScrollArea;
class QSplitter;
class TItmDetailFM;
class TMediaInfo;
class TProfile;
class TVideoListFrm;

// The main window: a client of at least 980 x 690 (wider by the parameter
// column once the frames exist), inside a scroll area so that the window
// always fits the screen's free area; resizable and centred on the screen. A
// tool bar frame on top and, from y = 62, three columns: the list and control
// panel, the quick parameters and preview, and the parameter pages.
class TMainApp : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainApp(QWidget *parent = nullptr);  // FormCreate
  ~TMainApp() override;

  static const QString &OpenDialogFilter();
  // The open dialog's filter list: the same groups as OpenDialogFilter under
  // short Chinese names (所有媒体文件, 视频文件, 音频文件, 图片文件, 所有文件).
  static QStringList OpenDialogNameFilters();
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
  // Files and folders dropped on the list or given on the command line: the
  // add-files path (folders searched through, non-media skipped).
  void AddMediaPaths(const QStringList &paths);
  // The exit command: ends the message loop without the close check.
  void ExitProgram();
  // A stop signal: a run under way stops as the stop command stops it (no
  // question asked), and the message loop ends with code; the player stops
  // when the window is freed.
  void EndOnSignal(int code);

  static constexpr QSize DesignClientSize{980, 690};
  // The window's place (client area) inside a screen's free area: the wanted
  // size bounded by the area less the window frame, centred, never above or
  // left of the area.
  static QRect PlaceInArea(const QRect &available, const QSize &wanted, const QMargins &frame);
  void FitIntoScreen();

  QScrollArea *scrlbxMain = nullptr;
  QWidget *clientMain = nullptr;
  QWidget *panelToolBar = nullptr;   // holds the tool bar frame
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

  // The commands, actlstMain in its order (FMMain_Menus.cpp). Every menu item,
  // tool button, the control panel and the rows only trigger these; a
  // disabled action ignores trigger(), so a disabled command does nothing
  // however it is invoked. Enable/disable them directly (setEnabled).
  QAction *actAddFile = nullptr;
  QAction *actAddDic = nullptr;
  QAction *actRmvItem = nullptr;
  QAction *actClearAll = nullptr;
  QAction *actItemProperty = nullptr;
  QAction *actSelectAll = nullptr;
  QAction *actUnSelect = nullptr;
  QAction *actConvert = nullptr;
  QAction *actCvtPause = nullptr;
  QAction *actCvtStop = nullptr;
  QAction *actSettings = nullptr;
  QAction *actOpenDic = nullptr;
  QAction *actClip = nullptr;
  QAction *actChain = nullptr;
  QAction *actEffect = nullptr;
  QAction *actAddClone = nullptr;
  QAction *actOverView = nullptr;
  QAction *actPopupCvtWnd = nullptr;
  QAction *actExit = nullptr;
  QAction *actAboutUs = nullptr;
  QAction *actHelpOnline = nullptr;
  QAction *actContactUs = nullptr;
  QList<QAction *> actlstMain;
  QAction *FindAction(const QString &name) const;      // by object name, e.g. "actConvert"
  void SetActionEnabled(const QString &name, bool enabled);
  void TriggerAction(const QString &name);             // does nothing while disabled

  // Pop-up menus of the tool bar's drop-down arrows.
  QMenu *pmMainFile = nullptr;
  QMenu *pmMainRmv = nullptr;

  // The pause command's icon index: 6 (pause) or 10 (resume). It is the only
  // record of whether the run is paused; every run starts with 6.
  int PauseIconIndex() const { return FPauseIcon; }

  // Windows created on first use and kept.
  TItmDetailFM *FItmDetail = nullptr;
  QWidget *FFloatConvert = nullptr;   // TFloatConvertForm

  // The command handlers (FMMain_Commands.cpp).
  void actAddFileExecute();
  void actAddDicExecute();
  void actRmvItemExecute();
  void actClearAllExecute();
  void actItemPropertyExecute();
  void actSelectAllExecute();
  void actUnSelectExecute();
  void actConvertExecute();
  void actCvtPauseExecute();
  void actCvtStopExecute();
  void actSettingsExecute() {}
  void actOpenDicExecute() {}
  void actClipExecute();
  void actChainExecute() {}
  void actEffectExecute();
  void actAddCloneExecute() {}
  void actOverViewExecute() {}
  void actPopupCvtWndExecute();
  void actExitExecute() { ExitProgram(); }
  void actAboutUsExecute();
  void actHelpOnlineExecute();
  void actContactUsExecute();

 protected:
  void showEvent(QShowEvent *event) override;    // FormShow on the first show
  void closeEvent(QCloseEvent *event) override;  // FormCloseQuery
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void BuildLayout();
  QSize WantedSize() const;
  void FormShow();
  void CreateFrames();        // FMMain_Frames.cpp
  void FreeFramesOnClose();   // FMMain_Frames.cpp
  void CreateActions();       // FMMain_Menus.cpp
  void CreateMainMenu();      // FMMain_Menus.cpp
  void CreatePopupMenus();    // FMMain_Menus.cpp
  void AssignShortcuts();     // FMMain_Menus.cpp
  void AddPreviewShortcut();  // FMMain_Menus.cpp
  void SetPauseIcon(int index);
  void ConnectRunToPanel(TVideoListFrm *list);   // FMMain_Frames.cpp
  void OpenEffectsEditor(int pageIndex, bool detachPlayer);
  int FPauseIcon = 6;
  bool FFramesCreated = false;
  bool FClosed = false;
};

extern TMainApp *MainApp;
