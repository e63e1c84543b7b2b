// The run half of the conversion list frame: tasks from the selected rows,
// the encoder's notifications, pause and stop, the watermark hook and the
// engine's log.
#include "FRMVideoList.h"

#include "FFEncoder.h"
#include "FFLogger.h"
#include "FMMain.h"
#include "FRMVideoItem.h"
#include "UnitEngineLog.h"
#include "UnitLogHistory.h"
#include "UnitOptionBuilder.h"
#include "UnitPfDataAdapter.h"
#include "UnitSleepInhibit.h"
#include "UnitWaterMarkStamp.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <cmath>

// What the picture hook of one task may read: copied when the task is made,
// so the worker threads need nothing else; only the text image the
// watermark makes for the picture's size is added later, under its own lock.
struct TTaskHook {
  explicit TTaskHook(TWaterMarkStamp stamp) : WaterMark(std::move(stamp)) {}
  TWaterMarkOverlay WaterMark;
};

namespace {
void Log(const QString &line) {
  if (PfDataAdapter) PfDataAdapter->AddLog(line);
}

void LogError(const QString &line) {
  Log(QString());
  Log(line);
  Log(QString());
}

std::shared_ptr<const TTaskHook> MakeHook(const TMediaInfo &item) {
  QString why;
  auto hook = std::make_shared<TTaskHook>(MakeWaterMarkStamp(item, &why));
  if (!why.isEmpty()) Log(why);
  return hook;
}
}  // namespace

void TVideoListFrm::ConnectEncoder() {
  FFEncoder->OnProgress = [this](TFFEncoder *s, PProgressInfo i) { FFEncoderProgress(s, i); };
  FFEncoder->OnTerminate = [this](TFFEncoder *s, const TTerminateInfo &i) { FFEncoderTerminate(s, i); };
  FFEncoder->OnVideoOutputHook = [this](TFFEncoder *s, PHookInfo i) { FFEncoderVideoOutputHook(s, i); };
  // Connected and do nothing: the input pictures and the sound pass unchanged.
  FFEncoder->OnVideoInputHook = [](TFFEncoder *, PHookInfo) {};
  FFEncoder->OnAudioHook = [](TFFEncoder *, PAudioHookInfoEnc) {};
  FFLogger->OnSourceLog = [this](TFFLogger *s, qint64 t, int l, const QString &f, const QString &m) {
    FFLoggerLog(s, t, l, f, m);
  };
  FSleepInhibit = new TSleepInhibit(this);
}

bool TVideoListFrm::RowInRun(const TVidoeItemFrm *row) const {
  for (auto it = FRunning.cbegin(); it != FRunning.cend(); ++it)
    if (it.value() == row) return true;
  return false;
}

TVidoeItemFrm *TVideoListFrm::RunningRow(int taskIndex) const {
  return FRunning.value(QString::number(taskIndex), nullptr);
}

void TVideoListFrm::StartConversion() {
  if (FFEncoder->Working()) {
    // The tasks of an earlier start have not all ended: add nothing now.
    QMessageBox::warning(this, TMainApp::ProductTitle(), tr("转换中的任务尚未结束,请稍后再试"));
    return;
  }
  ++FRunId;
  int offered = 0;
  // Tasks start in the order they are added: the list's, whatever order the
  // rows were selected in.
  for (TVidoeItemFrm *row : QList<TVidoeItemFrm *>(FRows)) {
    if (!IsSelected(row->Item())) continue;
    if (!row->Item()->Profile) continue;   // passed over; stays selected
    const TOutputOptions output = row->BuildOutputOptions();
    const TInputOptions input = row->BuildInputOptions();
    ++offered;
    AddRowTask(row, input, output);
  }
  BeginRun();
  FConverting = true;
  SetCommand("actRmvItem", false);
  SetCommand("actClearAll", false);
  if (FRunning.isEmpty()) {
    // No task could be made: no end-of-task or all-done notification will
    // come, so the run ends by itself, once the command that started it has
    // finished (as the all-done notification would).
    // Refused rows have their own "***" lines; this one would hide them.
    if (offered == 0) Log(tr("没有可以转换的任务"));
    const int run = FRunId;
    QTimer::singleShot(0, this, [this, run] {
      if (FConverting && FRunId == run && FRunning.isEmpty()) EndRun();
    });
    return;
  }
  StartEncoder();
}

void TVideoListFrm::AddRowTask(TVidoeItemFrm *row, const TInputOptions &input, const TOutputOptions &output) {
  // What the engine says while it opens the file and plans the output is the row's.
  const TFFLogger::TSourceScope source(row->Item()->FileName);
  const int task = FFEncoder->AddTask(input.InputFile, input);
  if (task < 0) {
    LogError(tr("***文件打开失败: %1").arg(FFEncoder->LastErrorText()));
    return;
  }
  if (!FFEncoder->SetOutputFile(task, output.OutputFile, output)) {
    const QString error = FFEncoder->LastErrorText();
    FFEncoder->RemoveTask(task);
    LogError(tr("***不能进行转换, 错误: %1").arg(error));
    return;
  }
  FRunning.insert(QString::number(task), row);
  TRunTask entry;
  entry.Row = row;
  entry.Total = qMax<int64_t>(0, row->SourceDuration());
  FRunTasks.insert(task, entry);
  row->SetWaiting();
  auto hook = MakeHook(*row->Item());
  QMutexLocker lock(&FHookLock);
  FHooks.insert(task, std::move(hook));
}

void TVideoListFrm::StartEncoder() {
  if (FFEncoder->Working()) {
    QMessageBox::warning(this, TMainApp::ProductTitle(), tr("转换中的任务尚未结束,请稍后再试"));
    return;
  }
  FFEncoder->SetThreadPriority(QThread::NormalPriority);
  FFEncoder->StartTask(int(FRunning.size()));
  ResetParamFrames(true, false, false);
}

// A task's first notification (the engine sends one with nothing done yet
// as soon as it starts the task) ends its waiting. While the run is paused
// a notification that was already on its way leaves "暂停中" on the row.
void TVideoListFrm::FFEncoderProgress(TFFEncoder *, PProgressInfo info) {
  TVidoeItemFrm *row = RunningRow(info->TaskIndex);
  auto task = FRunTasks.find(info->TaskIndex);
  if (!row || task == FRunTasks.end() || task->Ended) return;
  const bool first = !task->Started;
  task->Started = true;
  if (info->TotalTime > 0) {
    task->Done = qBound<int64_t>(0, info->DoneTime, info->TotalTime);
    task->Total = info->TotalTime;
  }
  ReportRunProgress();
  if (row->Item()->StopRequested) {
    if (info->TotalTime > 0 || first) row->SetStatus(stStopping, 0);
    return;
  }
  if (FRunPaused) return;
  if (info->TotalTime > 0) row->SetProgress(info->DoneTime, info->TotalTime);
  else if (first) row->SetStatus(stResumed, 0);   // started, its length unknown
}

void TVideoListFrm::FFEncoderTerminate(TFFEncoder *, const TTerminateInfo &info) {
  if (info.TaskIndex < 0) {
    EndRun();
    return;
  }
  auto task = FRunTasks.find(info.TaskIndex);
  if (task != FRunTasks.end() && !task->Ended) {
    task->Ended = true;
    task->Done = task->Total;   // nothing of it is left to do
    if (info.Completed && !info.Incomplete.isEmpty()) ++FRunIncomplete;
    else if (info.Completed) ++FRunConverted;
    else if (info.HadError) ++FRunFailed;
    else ++FRunStopped;
  }
  const QString key = QString::number(info.TaskIndex);
  if (TVidoeItemFrm *row = FRunning.value(key, nullptr)) {
    LogTaskEnd(row, info);
    row->Item()->StopRequested = false;
    if (info.Completed) {
      if (info.Incomplete.isEmpty()) row->SetStatus(stFinished, 100);
      else row->SetIncomplete(info.Incomplete);
      FRunning.remove(key);
      {
        QMutexLocker lock(&FHookLock);
        FHooks.remove(info.TaskIndex);
      }
      SelRemove(row->ItemName());
      row->MarkSelected(false);
      if (FDetached.removeOne(row)) row->deleteLater();
    } else if (info.HadError) {
      row->SetFailed(info.ErrorText);
    } else {
      row->SetStatus(stStopped, 0);
    }
  }
  ReportRunProgress();
  if (info.HadError) ShowTaskError(info.ErrorText);
}

void TVideoListFrm::LogTaskEnd(TVidoeItemFrm *row, const TTerminateInfo &info) {
  const QString name = row->Item()->FileName;
  if (info.Completed)
    Log(tr("%1: 转换完成 (%2 秒)").arg(name, QString::number(row->WorkingMs() / 1000.0, 'f', 1)));
  else if (info.HadError)
    Log(tr("%1: 转换失败: %2").arg(name, info.ErrorText.isEmpty() ? tr("未知错误") : info.ErrorText));
  else
    Log(tr("%1: 已终止").arg(name));
}

// The box waits until this notification has been handled: the engine hands
// over its next notification only then, and the rows must go on showing
// their progress while the box is open.
void TVideoListFrm::ShowTaskError(const QString &text) {
  QTimer::singleShot(0, this, [this, text] { QMessageBox::warning(this, TMainApp::ProductTitle(), text); });
}

void TVideoListFrm::EndRun() {
  FConverting = false;
  SetCommand("actConvert", false);
  SetCommand("actCvtPause", false);
  SetCommand("actCvtStop", false);
  FRunning.clear();
  {
    QMutexLocker lock(&FHookLock);
    FHooks.clear();
  }
  ClearSelection();
  SetCommand("actClearAll", true);
  FFEncoder->ClearTasks();
  FreeDetachedRows();
  FinishRun();
  emit RunEnded();
}

void TVideoListFrm::BeginRun() {
  FRunPaused = false;
  FRunConverted = FRunFailed = FRunStopped = FRunIncomplete = 0;
  if (FRunTasks.isEmpty()) return;
  FRunClock.Start();
  Log(tr("开始转换: %1 个文件").arg(FRunTasks.size()));
  FSleepInhibit->Acquire(tr("正在转换媒体文件"));
  ReportRunProgress();
}

void TVideoListFrm::ReportRunProgress() {
  if (FRunTasks.isEmpty()) return;
  int64_t done = 0, total = 0;
  for (const TRunTask &task : std::as_const(FRunTasks)) {
    done += task.Done;
    total += task.Total;
  }
  const int percent = total > 0 ? int(qBound<int64_t>(0, done * 100 / total, int64_t(100))) : 0;
  emit RunProgress(percent, FRunClock.ElapsedMs(), FRunClock.LeftMs(done, total));
}

// Whatever the run left on its rows goes with it: a stop request of a task
// that had already ended, the paused state, the suspend lock.
void TVideoListFrm::FinishRun() {
  const bool hadTasks = !FRunTasks.isEmpty();
  for (const TRunTask &task : std::as_const(FRunTasks))
    if (task.Row) task.Row->Item()->StopRequested = false;
  FRunTasks.clear();
  FRunPaused = false;
  FRunClock.Stop();
  FSleepInhibit->Release();
  if (!hadTasks) return;
  QString summary = FRunStopped > 0
                        ? tr("转换结束: 成功 %1 个, 失败 %2 个, 已终止 %3 个")
                              .arg(FRunConverted)
                              .arg(FRunFailed)
                              .arg(FRunStopped)
                        : tr("转换结束: 成功 %1 个, 失败 %2 个").arg(FRunConverted).arg(FRunFailed);
  if (FRunIncomplete > 0) summary += tr(", 不完整 %1 个").arg(FRunIncomplete);
  Log(summary);
  FDesktopNotify.Notify(TMainApp::ProductTitle(), summary);
  emit RunFinished(FRunConverted, FRunFailed, FRunStopped);
}

void TVideoListFrm::PauseRun(bool pause) {
  FRunPaused = pause;
  if (pause) {
    FFEncoder->Pause();
    FRunClock.Pause();
  } else {
    FFEncoder->Resume();
    FRunClock.Resume();
  }
  for (auto it = FRunTasks.cbegin(); it != FRunTasks.cend(); ++it) {
    TVidoeItemFrm *row = it->Row;
    if (it->Ended || !row) continue;
    if (pause) row->SetStatus(stPaused, 0);
    else row->SetStatus(it->Started ? stResumed : stWaiting, 0);
  }
}

void TVideoListFrm::StopAll() {
  // Only tasks still going are asked to stop; one that already ended keeps its state.
  for (auto it = FRunTasks.cbegin(); it != FRunTasks.cend(); ++it)
    if (!it->Ended && it->Row) it->Row->Item()->StopRequested = true;
  FFEncoder->Stop(true);   // notifications (and the all-done handling) run meanwhile
  for (TVidoeItemFrm *row : QList<TVidoeItemFrm *>(FRunning.values())) row->SetStatus(stStopped, 0);
  FFEncoder->ClearTasks();
  if (PfDataAdapter) PfDataAdapter->SetCurrentMedia(nullptr);
}

// Worker threads: reads only the task's own copy.
void TVideoListFrm::FFEncoderVideoOutputHook(TFFEncoder *, PHookInfo info) {
  std::shared_ptr<const TTaskHook> hook;
  {
    QMutexLocker lock(&FHookLock);
    hook = FHooks.value(info->TaskIndex);
  }
  // The text goes over as an overlay the engine blends into its own
  // picture: the picture is never converted for it (touching info->Picture
  // would), and rows without a watermark hand over nothing.
  if (hook) info->Overlay = hook->WaterMark.For(*info);
}

// The log box gets one short line per event worth the user's eye, naming
// the file: errors, and warnings other than the engine's routine notes. The
// session's history (the log window) keeps every line, with its file.
void TVideoListFrm::FFLoggerLog(TFFLogger *, qint64 threadId, int level, const QString &source, const QString &msg) {
  const QString named = source.isEmpty() ? QString() : source + QStringLiteral(": ");
  LogHistory::Append(named + QStringLiteral("#%1.%2: %3").arg(threadId).arg(level).arg(msg));
  if (level > llWarning || (level == llWarning && EngineLog::IsRoutine(msg)) ||
      (level <= llError && EngineLog::IsTaskEnd(msg)))
    return;
  const QString kind = level == llWarning ? tr("警告 ") : tr("错误 ");
  Log(named + kind + EngineLog::WithoutContext(msg));
}
