#pragma once
// The preview frame of the main window: plays the data hub's current item
// into a video panel with play/pause, stop, a position bar that seeks,
// volume, mute, a display-aspect choice and JPEG snapshots of the shown
// picture. It never converts anything.
#include <QFrame>
#include <cstdint>

class QComboBox;
class QLabel;
class QToolButton;
class TFFPlayer;
class TIconButton;
class TMediaInfo;
class TTrackBar;

class TPlayControlFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 236;
  static constexpr int DesignHeight = 270;

  // Registers as current-item listener (slot 1) and loads the media
  // libraries when the process has not loaded them yet.
  explicit TPlayControlFrm(QWidget *parent = nullptr);
  ~TPlayControlFrm() override;

  // false: stops and forgets the player (the effects editor plays meanwhile);
  // true: a new player with its defaults takes its place.
  void AttachPlayer(bool active);
  // Current-item listener: shows the big start button for an item, or "无视频".
  void CurrentItemChanged(TMediaInfo *item);
  void ResetControlPanelState(bool enabled);

  // Handlers (public so that tests and the main window can drive them).
  void sbtbtnCanPlayClick();
  void btnPlayPauseClick();
  void btnStopClick();
  void btnSilentClick();
  void strckbrVolumnChange();
  void strckbrProcessChange();
  // A press on the position bar holds a playing file while the user
  // chooses the place; the release lets it go on. A paused file stays paused.
  void strckbrProcessMouseDown();
  void strckbrProcessMouseUp();
  void cbbScreenChange();
  // Writes the shown picture as a JPEG into the output folder. Throws
  // std::runtime_error when the file cannot be written (the log is left as it was).
  void btnSnapClick();

  // The aspect ratio the player gets for an entry of cbbScreen.
  static float ScreenRatio(int index);

  TFFPlayer *Player() const { return FFPlayer; }
  TMediaInfo *Item() const { return FItem; }
  int64_t Duration() const { return FDuration; }
  bool SkipSeek() const { return FSkipSeek; }   // only during the program's own moves

  QLabel *lblPreview = nullptr;
  QComboBox *cbbScreen = nullptr;
  QLabel *spnlPlay = nullptr;          // video surface; its text is the caption
  QToolButton *sbtbtnCanPlay = nullptr;
  QLabel *lblTime = nullptr;
  QLabel *lblSp1 = nullptr;
  QLabel *lblDuration = nullptr;
  TTrackBar *strckbrProcess = nullptr;
  TIconButton *btnPlayPause = nullptr;
  TIconButton *btnStop = nullptr;
  TIconButton *btnSilent = nullptr;
  TTrackBar *strckbrVolumn = nullptr;
  TIconButton *btnSnap = nullptr;

 private:
  void BuildControls();
  void ConnectPlayer();
  void LoadPlayerLibraries();
  void StartPlayback();
  void StopAndRewind();
  void ClearVideoPanel();
  void MoveBar(int position);   // the program's own move: no seek
  void ResetTimes();
  void FFPlayerFileOpen(TFFPlayer *sender, int64_t duration, int frameWidth, int frameHeight,
                        int &screenWidth, int &screenHeight);
  void FFPlayerPosition(TFFPlayer *sender, int64_t pts);

  TFFPlayer *FFPlayer = nullptr;   // owned by the frame (QObject child)
  int64_t FDuration = 0;           // microseconds, from the last file-open notification
  TMediaInfo *FItem = nullptr;     // not owned
  bool FSkipSeek = false;           // true while the program itself moves the bar
  bool FHeldByBar = false;          // the bar's press paused the file
};
