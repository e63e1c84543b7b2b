#pragma once
// One row of the conversion list: one media file. The row fills its own
// TMediaInfo from the decoder that opened the file (the probe), shows what it
// found and the state of its conversion, and forwards the user's clicks to
// the list frame through signals (it never reaches the main window itself).
#include "EntyMediaInfo.h"
#include "FFOptions.h"
#include "UnitRunClock.h"

#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <memory>

class QLabel;
class QProgressBar;
class QToolButton;
class TFFDecoder;
class TProfile;

// Item state codes shown by a row and set by the conversion run.
enum TItemState : int {
  stFinished = 0,
  stConverting = 1,
  stPaused = 2,
  stResumed = 3,
  stStopped = 4,
  stStopping = 5,
  stWaiting = 6,   // part of a run, its task not started yet
};

class TVidoeItemFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 730;
  static constexpr int DesignHeight = 52;

  explicit TVidoeItemFrm(QWidget *parent = nullptr);
  ~TVidoeItemFrm() override;

  // Fills the row and its item from a decoder whose OpenFile succeeded. The
  // decoder stays owned by the caller; the row remembers what it needs of it
  // (source file name, duration), so the caller may close it afterwards.
  void Probe(TFFDecoder *decoder);
  void MarkSelected(bool on);
  bool Selected() const { return FSelected; }
  void AssignProfile(TProfile *profile);
  // Shows a state code; percent is used by stConverting only. Any other code
  // shows "发生错误!" and changes nothing.
  void SetStatus(int code, int percent);
  // The run's side of the status: waiting for its task to start (clears an
  // earlier failure and stop request), the task's progress with its working
  // time and time left, and a task that ended through an error (the reason
  // stays on the row as its tool tip until the row's next run).
  void SetWaiting();
  void SetProgress(int64_t doneUs, int64_t totalUs);
  void SetFailed(const QString &reason);
  // Converted, but the source ended before its stated length: the row
  // shows why ("转换不完整: ...") in place of "转换完成".
  void SetIncomplete(const QString &reason);
  QString FailReason() const { return FFailReason; }
  // The media information text, with the failure's reason when there is one.
  QString DetailText() const;
  void RefreshSize();
  TOutputOptions BuildOutputOptions();
  TInputOptions BuildInputOptions();
  // The effect button's look: icon 6 "查看特效" with effects, else 7 "编辑特效".
  void SetEffectIcon(bool hasEffects);
  // The widths of the list header's seven sections; each field sits in its
  // section (preview, name, format, length, profile, size, state).
  void SetColumnWidths(const QVector<int> &widths);
  // The rectangle of field column i in row coordinates.
  QRect ColumnRect(int column) const;
  // The file of the row's last conversion (empty before one was started).
  QString OutputFile() const { return FOutputFile; }

  TMediaInfo *Item() const { return FItem.get(); }
  QString ItemName() const { return FItem->ItemName; }
  TFFDecoder *Decoder() const { return FDecoder; }
  QString SourceFileName() const { return FSourceFileName; }
  int64_t SourceDuration() const { return FDuration; }   // microseconds, -1 none
  const QImage &Thumbnail() const { return FThumbnail; }
  int StatusCode() const { return FStatus; }             // -1 before the first SetStatus
  int64_t WorkingMs() const { return FClock.ElapsedMs(); }   // of the task, while it is in the run

  // Controls (names as the rest of the program knows them).
  QFrame *spnlVideoItem = nullptr;
  QToolButton *btnPopupEffect = nullptr;
  QFrame *spnlImgBorder = nullptr;
  QLabel *imgSlit = nullptr;
  QLabel *lblSourceName = nullptr;
  QProgressBar *sprgrsbrCvt = nullptr;
  QLabel *lblExt = nullptr;
  QLabel *lblLength = nullptr;
  QLabel *imgProfile = nullptr;
  QLabel *lblProfileName = nullptr;
  QLabel *lblSize_C = nullptr;
  QLabel *lblStatu = nullptr;
  QLabel *lblCvtTime = nullptr;   // while converting: working time / time left
  QToolButton *btnUp = nullptr;
  QToolButton *btnDown = nullptr;
  QToolButton *btnDel = nullptr;

 signals:
  // A mouse press (any button) on the row or one of its pictures, labels or
  // the effect button; the list answers with MarkSelected.
  void RowClicked(Qt::KeyboardModifiers modifiers);
  void DeleteClicked();
  void MoveUpClicked();
  void MoveDownClicked();
  // The profile picture: globalPos is where the chooser goes (right edge of
  // the picture, 18 pixels above its top, screen coordinates).
  void ProfileButtonClicked(QPoint globalPos);
  void InfoClicked();     // the thumbnail: show the media information
  void EffectClicked();   // the effect button: open the effects editor
  void StatusChanged(int code);   // after every state SetStatus accepted

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void ShowProfilePicture();
  void CreateControls();
  void PlaceControls();
  void ShowThumbnail();
  void ShowPlaceholderPicture();
  void ElideSourceName();
  void RefreshHoverButtons();
  void FollowClock(int code);

  std::unique_ptr<TMediaInfo> FItem;
  TFFDecoder *FDecoder = nullptr;
  QImage FThumbnail;
  QString FSourceFileName;
  int64_t FDuration = -1;
  bool FSelected = false;
  int FStatus = -1;
  QVector<int> FColumns{108, 150, 60, 80, 166, 68, 100};
  QString FOutputFile;
  bool FHovered = false;
  QString FFailReason;
  TRunClock FClock;   // the task's working time, from its first progress
  QString FProgressText;   // lblCvtTime's text for the next stConverting
};
