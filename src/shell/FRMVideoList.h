#pragma once
// The conversion list: one row per media file, the user's selection (in the
// order of selecting), the current item reported to the data hub, and the
// conversion run (encoder, logger, the tasks of a run). UI thread only, except
// the picture hook, which reads only the per-task copies made at task creation.
#include "FFOptions.h"
#include "UnitDesktopNotify.h"
#include "UnitRunClock.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class QHeaderView;
class QLabel;
class QMenu;
class QScrollArea;
class QStandardItemModel;
class QTimer;
class QVBoxLayout;
class TFFDecoder;
class TFFEncoder;
class TFFLogger;
class TSleepInhibit;
class TMediaInfo;
class TProfile;
class TVidoeItemFrm;
struct TTaskHook;

class TVideoListFrm : public QFrame {
  Q_OBJECT
 public:
  explicit TVideoListFrm(QWidget *parent = nullptr);
  ~TVideoListFrm() override;

  // --- the list ---------------------------------------------------------
  // One row per file that opens, last path first. Large adds continue in
  // slices from the event loop (Adding() is true meanwhile, AddFinished is
  // emitted at the end); the rows, their order and the skipped files are as
  // if the whole walk had run at once.
  void AddFiles(const QStringList &paths);
  bool Adding() const;
  // Files and folders (searched through with the open dialog's filter), in
  // natural path order from the top; the list scrolls to the first new row.
  // Drops on the list, the command line and the add-folder command go here.
  void AddPaths(const QStringList &paths);
  // The media files among paths, folders expanded, sorted naturally by path.
  static QStringList MediaFilesIn(const QStringList &paths);
  // A mouse press on a row; true when the row is now selected.
  bool ClickRow(const QString &itemName, Qt::KeyboardModifiers shiftState, TMediaInfo *item);
  void SelectAll();
  void UnselectAll();
  void ClearSelection();
  void MoveRowUp(TVidoeItemFrm *row);
  void MoveRowDown(TVidoeItemFrm *row);
  void DeleteRow(TVidoeItemFrm *row);
  void RemoveSelected();
  void ClearList();
  void RelayoutFrom(int position);
  void SetEffectButton(bool hasEffects);
  void RefreshSizes();
  void ProfileChanged(TProfile *profile);   // profile-listener slot 1

  // --- the run ----------------------------------------------------------
  void StartConversion();
  void AddRowTask(TVidoeItemFrm *row, const TInputOptions &input, const TOutputOptions &output);
  void StartEncoder();
  void PauseRun(bool pause);
  void StopAll();
  bool FConverting = false;   // a run is under way

  // --- accessors ----------------------------------------------------------
  int RowCount() const { return int(FRows.size()); }
  TVidoeItemFrm *Row(int position) const;               // display order, 0 = top
  int RowPosition(const TVidoeItemFrm *row) const;      // -1 when not in the list
  const QList<TVidoeItemFrm *> &Rows() const { return FRows; }
  TVidoeItemFrm *FindRow(const QString &itemName) const;
  TVidoeItemFrm *RowOfItem(const TMediaInfo *item) const;
  int SelectionCount() const { return int(FSelection.size()); }
  QStringList SelectionNames() const;                   // in selection order
  QList<TMediaInfo *> SelectedItems() const;            // in selection order
  bool IsSelected(const TMediaInfo *item) const;
  int RunningCount() const { return int(FRunning.size()); }
  bool RowInRun(const TVidoeItemFrm *row) const;

  // The header's section widths, which the rows follow field by field.
  QVector<int> ColumnWidths() const;
  // The context menu of a row (open the converted file, show its folder).
  QMenu *RowMenu(TVidoeItemFrm *row);

  // Controls and components.
  QHeaderView *shdrcntrlHeader = nullptr;
  QScrollArea *scrlbxVLContent = nullptr;
  QLabel *imgGuideInfo = nullptr;
  QLabel *imgIdxpic = nullptr;
  TFFEncoder *FFEncoder = nullptr;
  TFFLogger *FFLogger = nullptr;
  // The desktop's side of a run: the end-of-run notice and the suspend lock.
  TDesktopNotify FDesktopNotify;
  TSleepInhibit *FSleepInhibit = nullptr;

 signals:
  void AddFinished();        // an add (with every queued add) has ended
  void RunEnded();           // the all-done handling has run
  // The whole run: share of its work done (0 .. 100), working time and time
  // left in milliseconds (-1 while unknown); while a run with tasks is under way.
  void RunProgress(int percent, qint64 elapsedMs, qint64 leftMs);
  void RunFinished(int converted, int failed, int stopped);   // a run with tasks has ended

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  struct TSelEntry {
    QString Name;
    TMediaInfo *Item;
  };
  struct TPendingAdd {
    QStringList Paths;
    int Next;   // index of the next path, walking down to 0
  };

  void CreateControls();
  void ConnectEncoder();
  void LoadMediaLibraries();
  void AddSlice();
  bool AddOneFile(const QString &path, int index);   // false: stop the add
  void FinishAdd();
  void FinishWalk();
  void ReportAddProgress(bool force);
  void ConnectRow(TVidoeItemFrm *row);
  void RowPressed(TVidoeItemFrm *row, Qt::KeyboardModifiers modifiers);
  void RowProfileClicked(TVidoeItemFrm *row, const QPoint &globalPos);
  void RowInfoClicked(TVidoeItemFrm *row);
  void RowLockChanged(TVidoeItemFrm *row);
  void scrlbxVLContentResize();
  void PlaceHeader();
  void AlignRowsToHeader();
  void ShowFirstNewRow();
  TVidoeItemFrm *RowAt(const QPoint &globalPos) const;
  int SelIndex(const QString &name) const;
  void SelAppend(const QString &name, TMediaInfo *item);
  void SelRemove(const QString &name);
  void ReleaseRow(TVidoeItemFrm *row);   // frees it now, or after the run
  void ForgetItem(TMediaInfo *item);     // no selection entry or current item left on it
  bool OwnsItem(const TMediaInfo *item) const;   // the item of a row, also of one removed in a run
  void FreeDetachedRows();
  void CancelWaitingTaskOf(TVidoeItemFrm *row);
  void EndRun();                         // the all-done handling
  void ResetParamFrames(bool keepValues, bool enabled, bool quickOnly);
  void SetCommand(const char *action, bool enabled);
  void TriggerCommand(const char *action);
  TVidoeItemFrm *RunningRow(int taskIndex) const;

  // Notifications of the encoder and the logger.
  void FFEncoderProgress(TFFEncoder *sender, PProgressInfo info);
  void FFEncoderTerminate(TFFEncoder *sender, const TTerminateInfo &info);
  void FFEncoderVideoOutputHook(TFFEncoder *sender, PHookInfo info);   // worker threads
  void FFLoggerLog(TFFLogger *sender, qint64 threadId, int level, const QString &source, const QString &msg);

  QList<TSelEntry> FSelection;               // in the order of selecting
  QHash<QString, TMediaInfo *> FSelectionIndex;   // the same entries, for lookups
  QMap<QString, TVidoeItemFrm *> FRunning;   // task index in decimal -> row
  QList<TVidoeItemFrm *> FRows;              // display order
  QList<TVidoeItemFrm *> FDetached;          // removed while still in the run
  std::vector<std::unique_ptr<TFFDecoder>> FDecoders;
  QList<TPendingAdd> FPendingAdds;
  QTimer *FAddTimer = nullptr;
  int FAddTotal = 0, FAddDone = 0, FAddRows = 0;
  qint64 FLastProgressLog = 0;
  bool FInSlice = false;
  QWidget *FContent = nullptr;               // the scroll box's content
  QVBoxLayout *FRowsLayout = nullptr;
  QStandardItemModel *FHeaderModel = nullptr;
  int FRunId = 0;
  int FFirstNewRow = -1;                     // where the rows of the current add begin
  QMenu *FRowMenu = nullptr;

  // The run's tasks, also those that ended, for the run's progress, its
  // counts and the states reset when it ends.
  struct TRunTask {
    QPointer<TVidoeItemFrm> Row;
    int64_t Done = 0;       // microseconds
    int64_t Total = 0;      // microseconds; the source's length until the task tells
    bool Started = false;   // its first progress notification has come
    bool Ended = false;
  };
  void BeginRun();
  void ReportRunProgress();
  void FinishRun();
  void ShowTaskError(const QString &text);
  void LogTaskEnd(TVidoeItemFrm *row, const TTerminateInfo &info);
  void MakeCurrentIfNot(TMediaInfo *item);
  void MakeCurrentIfNone(TMediaInfo *item);
  QMap<int, TRunTask> FRunTasks;
  TRunClock FRunClock;
  bool FRunPaused = false;
  int FRunConverted = 0, FRunFailed = 0, FRunStopped = 0;
  int FRunIncomplete = 0;  // converted from a source that ended early

  // What the picture hook may read: per task, copied when the task was made.
  mutable QMutex FHookLock;
  QHash<int, std::shared_ptr<const TTaskHook>> FHooks;   // guarded by FHookLock
};
