// The run half of the conversion list frame: tasks from the selected rows,
// the encoder's notifications, pause and stop, the watermark hook and the
// engine's log.
#include "FRMVideoList.h"

#include "FFEncoder.h"
#include "FFLogger.h"
#include "FMMain.h"
#include "FRMVideoItem.h"
#include "UnitOptionBuilder.h"
#include "UnitPfDataAdapter.h"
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
  FFLogger->OnLog = [this](TFFLogger *s, qint64 t, int l, const QString &m) { FFLoggerLog(s, t, l, m); };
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
    QMessageBox::warning(this, TMainApp::ProductTitle(), QStringLiteral("转换中的任务尚未结束,请稍后再试"));
    return;
  }
  ++FRunId;
  for (const TSelEntry &entry : QList<TSelEntry>(FSelection)) {
    if (!entry.Item->Profile) continue;   // passed over; stays selected
    TVidoeItemFrm *row = FindRow(entry.Name);
    if (!row) continue;
    const TOutputOptions output = row->BuildOutputOptions();
    const TInputOptions input = row->BuildInputOptions();
    AddRowTask(row, input, output);
  }
  FConverting = true;
  SetCommand("actRmvItem", false);
  SetCommand("actClearAll", false);
  if (FRunning.isEmpty()) {
    // No task could be made: no end-of-task or all-done notification will
    // come, so the run ends by itself, once the command that started it has
    // finished (as the all-done notification would).
    Log(QStringLiteral("没有可以转换的任务"));
    const int run = FRunId;
    QTimer::singleShot(0, this, [this, run] {
      if (FConverting && FRunId == run && FRunning.isEmpty()) EndRun();
    });
    return;
  }
  StartEncoder();
}

void TVideoListFrm::AddRowTask(TVidoeItemFrm *row, const TInputOptions &input, const TOutputOptions &output) {
  const int task = FFEncoder->AddTask(input.InputFile, input);
  if (task < 0) {
    LogError(QStringLiteral("***文件打开失败: ") + FFEncoder->LastErrorText());
    return;
  }
  if (!FFEncoder->SetOutputFile(task, output.OutputFile, output)) {
    const QString error = FFEncoder->LastErrorText();
    FFEncoder->RemoveTask(task);
    LogError(QStringLiteral("***不能进行转换, 错误: ") + error);
    return;
  }
  FRunning.insert(QString::number(task), row);
  auto hook = MakeHook(*row->Item());
  QMutexLocker lock(&FHookLock);
  FHooks.insert(task, std::move(hook));
}

void TVideoListFrm::StartEncoder() {
  if (FFEncoder->Working()) {
    QMessageBox::warning(this, TMainApp::ProductTitle(), QStringLiteral("转换中的任务尚未结束,请稍后再试"));
    return;
  }
  FFEncoder->SetThreadPriority(QThread::NormalPriority);
  FFEncoder->StartTask(int(FRunning.size()));
  ResetParamFrames(true, false, false);
}

void TVideoListFrm::FFEncoderProgress(TFFEncoder *, PProgressInfo info) {
  TVidoeItemFrm *row = RunningRow(info->TaskIndex);
  if (!row || info->TotalTime <= 0) return;
  if (row->Item()->StopRequested) row->SetStatus(stStopping, 0);
  else row->SetStatus(stConverting, int(info->DoneTime * 100 / info->TotalTime));
}

void TVideoListFrm::FFEncoderTerminate(TFFEncoder *, const TTerminateInfo &info) {
  if (info.TaskIndex < 0) {
    EndRun();
    return;
  }
  const QString key = QString::number(info.TaskIndex);
  if (TVidoeItemFrm *row = FRunning.value(key, nullptr)) {
    if (info.Completed) {
      row->SetStatus(stFinished, 100);
      FRunning.remove(key);
      {
        QMutexLocker lock(&FHookLock);
        FHooks.remove(info.TaskIndex);
      }
      SelRemove(row->ItemName());
      row->MarkSelected(false);
      if (FDetached.removeOne(row)) row->deleteLater();
    } else {
      row->SetStatus(stStopped, 0);
    }
  }
  if (info.HadError)
    QMessageBox::warning(this, TMainApp::ProductTitle(), info.ErrorText);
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
  emit RunEnded();
}

void TVideoListFrm::PauseRun(bool pause) {
  if (pause) FFEncoder->Pause();
  else FFEncoder->Resume();
  for (TVidoeItemFrm *row : QList<TVidoeItemFrm *>(FRunning.values())) row->SetStatus(pause ? stPaused : stResumed, 0);
}

void TVideoListFrm::StopAll() {
  for (TVidoeItemFrm *row : FRunning) row->Item()->StopRequested = true;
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
  if (hook) info->Overlay = hook->WaterMark.For(QSize(info->Width, info->Height), info->FrameNo);
}

void TVideoListFrm::FFLoggerLog(TFFLogger *, qint64 threadId, int level, const QString &msg) {
  Log(QStringLiteral("#%1.%2: %3").arg(threadId).arg(level).arg(msg));
}
