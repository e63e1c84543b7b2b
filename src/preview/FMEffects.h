#pragma once
// The effects editor: a modal window with its own player on the left, an
// edit area on the right and three pages (trim, crop, text watermark). Every
// change is written straight into the effect entities of the edited item.
#include <QDialog>
#include <QFont>
#include <QColor>
#include <QRect>
#include <cstdint>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;
class TCropBox;
class TFFPlayer;
class TFontColorDialog;
class TIconButton;
class TMediaInfo;
class TRubberBand;
class TTrackBar;

// The font the font dialog returned: face, size, colour and style.
struct TChosenFont {
  QFont Font;
  QColor Color;
};

class TEffectForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int PW = 345;   // video and edit panel size
  static constexpr int PH = 260;

  explicit TEffectForm(QWidget *parent = nullptr);   // FormCreate
  ~TEffectForm() override;

  // Shows the editor modally for item (the data hub's current item when
  // null) on page pageIndex (0 trim, 1 crop, 2 watermark). True when the
  // user finished with "完成".
  static bool Execute(TMediaInfo *item, QWidget *parent, int pageIndex = 0);

  int FPageIndex = 0;

  // The item FormShow opens; without one it takes the data hub's current item.
  void SetShowItem(TMediaInfo *item) { FShowItem = item; }
  // Opens the item and loads its effects; run when the window is first shown.
  void FormShow();
  void LoadEffects();
  void EnablePlayControls(bool enabled);
  // Stops the player (waiting for its threads); closing is always allowed.
  bool FormCloseQuery();

  // Trim page (FMEffects_Trim.cpp).
  void ApplyDuration();
  void ResetDuration();
  void btnSetBeginClick();
  void btnSetEndClick();
  // Crop page (FMEffects_Crop.cpp).
  void ApplyCrop();
  void ResetCrop();
  void editTopChange(QLineEdit *box);
  void pbPreviewMouseDown(Qt::MouseButton button, QPoint p);
  void pbPreviewMouseMove(Qt::MouseButtons buttons, QPoint p);
  void pbPreviewMouseUp(Qt::MouseButton button, QPoint p);
  QRect CropBoxRect() const;      // BL, BT, BW, BH in picture-area coordinates
  // Where the picture lies in the panels (the whole panel until a video
  // opens); the box, the masks and the percentages refer to it.
  QRect PictureArea() const;
  void SetPictureArea(const QRect &area);
  // Watermark page (FMEffects_WaterMark.cpp).
  void ApplyWaterMark();
  void ResetWaterMark();
  void chkAlowWMClick();
  void editWMContentChange();
  void editWRTopChange();
  void editWRLeftChange();
  void btnWMFontClick();
  void PlaceWaterMarkLabel();
  // Bottom buttons.
  void btnAllEffectClick();
  void btnClearallClick();
  // Player controls (FMEffects_Player.cpp).
  void btnPlayPauseClick();
  void btnStopClick();
  void btnSilentClick();
  void sbtbtnCanPlayClick();
  void strckbrVolumnChange();
  void strckbrProcessChange();
  void strckbrProcessMouseDown();
  void strckbrProcessMouseUp();

  TMediaInfo *Item() const { return FItem; }
  TFFPlayer *Player() const { return FFPlayer; }
  int64_t Duration() const { return FDuration; }
  int64_t CurrentTime() const { return FCurrentTime; }
  int64_t StartTime() const { return FStartTime; }
  int64_t EndTime() const { return FEndTime; }
  const std::optional<TChosenFont> &ChosenFont() const { return FChosenFont; }
  bool Finished() const { return FFinished; }

  // Left: the video panel with its masks and the big start button.
  QLabel *lblOVdo = nullptr;
  QWidget *spnlOriginalVdo = nullptr;
  QWidget *spnlhideTop = nullptr;
  QWidget *spnlhideLeft = nullptr;
  QWidget *spnlhideRight = nullptr;
  QWidget *spnlhideBtm = nullptr;
  QToolButton *sbtbtnCanPlay = nullptr;
  // Right: the edit area with the sample label, the rubber band and the box.
  QLabel *lblEVdo = nullptr;
  QLabel *spnlOpparea = nullptr;
  QWidget *FCropArea = nullptr;   // holds the sample, the band and the box
  QWidget *FMaskArea = nullptr;   // holds the masks
  QLabel *lblWMInfo = nullptr;
  TRubberBand *Shape1 = nullptr;
  TCropBox *pbPreview = nullptr;
  // Player row.
  TTrackBar *strckbrProcess = nullptr;
  TIconButton *btnPlayPause = nullptr;
  TIconButton *btnStop = nullptr;
  QPushButton *btnSetBegin = nullptr;
  QPushButton *btnSetEnd = nullptr;
  TIconButton *btnSilent = nullptr;
  TTrackBar *strckbrVolumn = nullptr;
  QLabel *lblTime = nullptr;
  QLabel *lblSp1 = nullptr;
  QLabel *lblDuration = nullptr;
  QTabWidget *lTSPageEffect = nullptr;
  QWidget *tsDuration = nullptr;
  QWidget *tsMargin = nullptr;
  QWidget *tsWarterM = nullptr;
  QPushButton *btnAllEffect = nullptr;
  QPushButton *btnClearall = nullptr;
  // Trim page.
  QLabel *lblDurTips = nullptr;
  QLineEdit *sTimePickerStart = nullptr;
  QLineEdit *sTimePickerEnd = nullptr;
  QPushButton *sbtbtnDuraOK = nullptr;
  QPushButton *sbtbtnDuraCancel = nullptr;
  // Crop page.
  QLabel *lblClipTips = nullptr;
  QLineEdit *editTop = nullptr;
  QLineEdit *editLeft = nullptr;
  QLineEdit *editRight = nullptr;
  QLineEdit *editBtm = nullptr;
  QPushButton *sbtbtnMarOK = nullptr;
  QPushButton *sbtbtnMarCancel = nullptr;
  // Watermark page.
  QCheckBox *chkAlowWM = nullptr;
  QLineEdit *editWMContent = nullptr;
  QPushButton *btnWMFont = nullptr;
  QSpinBox *editWRTop = nullptr;
  QSpinBox *editWRLeft = nullptr;
  QPushButton *sbtbtnWMOK = nullptr;
  QPushButton *sbtbtnWMCancel = nullptr;
  TFontColorDialog *dlgFontWMText = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  // Every way of closing (title-bar button, Esc, "完成") passes FormCloseQuery.
  void done(int result) override;

 private:
  void BuildWindow();
  void BuildPlayerRow();
  void BuildTrimPage();
  void BuildCropPage();
  void BuildWaterMarkPage();
  void ConnectPlayer();
  void OpenItem();
  void StopAndRewind();
  void SetCropBox(const QRect &box);
  void UpdateMasks();
  void UpdateCropTexts();
  void LoadCrop();
  void LoadWaterMark();
  void SetSampleFont(const QFont &font, const QColor &color);
  void FFPlayerFileOpen(TFFPlayer *sender, int64_t duration, int frameWidth, int frameHeight,
                        int &screenWidth, int &screenHeight);
  void FFPlayerPosition(TFFPlayer *sender, int64_t pts);
  void MoveBar(int position);   // the program's own move: no seek
  void LoadTrim();

  // Crop box interaction.
  bool FMouseActive = false;
  bool FResizing = false;
  int FPressX = 0;
  int FPressY = 0;
  int FResizeCursor = 0;          // a Qt::CursorShape; 0 is the default arrow
  TMediaInfo *FItem = nullptr;    // not owned
  int64_t FDuration = 0;          // microseconds
  bool FSkipSeek = false;        // the bar is moved by the program, not the user
  bool FHeldByBar = false;       // a press on the bar paused the playing file
  int64_t FCurrentTime = 0;       // microseconds the bar position stands for
  int64_t FStartTime = 0;         // microseconds, marks of this window
  int64_t FEndTime = 0;
  std::optional<TChosenFont> FChosenFont;
  QFont FSampleFont;             // the sample's font as chosen, sized for the design height
  TFFPlayer *FFPlayer = nullptr;  // owned by the window (QObject child)
  TMediaInfo *FShowItem = nullptr;
  bool FShown = false;
  bool FFinished = false;         // closed through "完成"
  bool FClosing = false;
};
