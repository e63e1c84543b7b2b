/*
 * Keeps a list of encoding tasks, runs a batch of them and reports progress and ends through
 * OnProgress and OnTerminate. Tasks are added and given an output first, then StartTask starts
 * them. Their reports are queued to this object's thread, where Post and DeliverNext hand them on
 * one at a time. Each report carries the run number it belongs to, and raising FRunId makes older
 * ones void. When the last started task has ended, AllDone joins the workers and sends a closing
 * notice.
 */
#include "FFEncoder.h"

#include "FFDecoder.h"
#include "FFEncodeTask.h"
#include "FFLibraries.h"
#include "FFLogger.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

TFFEncoder::TFFEncoder(QObject *parent) : QObject(parent) {}

TFFEncoder::~TFFEncoder() {
  ++FRunId;  // nothing queued is delivered any more
  // All tasks are asked to stop before any is joined, so they can wind down side by side.
  for (auto &task : FTasks)
    if (task) task->RequestStop();
  JoinAll();
  FTasks.clear();
}

bool TFFEncoder::LoadLibraries(const QString &folder) { return FFLibraries::Load(folder, FLastError); }
bool TFFEncoder::LibrariesLoaded() const { return FFLibraries::Loaded(); }

bool TFFEncoder::Fail(const QString &text) {
  FLastError = text;
  return false;
}

int TFFEncoder::AddTask(const QString &fileName, const TInputOptions &options) {
  return AddOpenedTask(fileName, options, nullptr);
}

int TFFEncoder::AddTask(TFFDecoder &opened, const TInputOptions &options) {
  return AddOpenedTask(opened.SourceFileName(), options, &opened);
}

int TFFEncoder::AddOpenedTask(const QString &fileName, const TInputOptions &options, TFFDecoder *opened) {
  // The comma discards Fail's false and returns -1; false alone would turn into 0, a valid task
  // index.
  if (!FFLibraries::Loaded()) return Fail(FFLibraries::NotLoadedText()), -1;
  if (FWorking) return Fail(QStringLiteral("AddTask: the encoder is working; wait for the running tasks to end.")), -1;
  // The task is told the index it will have once appended. If opening fails it is dropped and the
  // index remains free.
  auto task = std::make_unique<TEncodeTask>(this, int(FTasks.size()));
  QString error;
  if (!task->OpenInput(fileName, options, error, opened)) return Fail(error), -1;
  FTasks.push_back(std::move(task));
  return int(FTasks.size()) - 1;
}

bool TFFEncoder::SetOutputFile(int taskIndex, const QString &fileName, const TOutputOptions &options) {
  if (!FFLibraries::Loaded()) return Fail(FFLibraries::NotLoadedText());
  if (taskIndex < 0 || taskIndex >= int(FTasks.size()) || !FTasks[taskIndex])
    return Fail(QStringLiteral("SetOutputFile: there is no task %1.").arg(taskIndex));
  if (FTasks[taskIndex]->Started()) return Fail(QStringLiteral("SetOutputFile: task %1 has already run.").arg(taskIndex));
  QString error;
  if (!FTasks[taskIndex]->SetOutput(fileName, options, error)) return Fail(error);
  return true;
}

void TFFEncoder::RemoveTask(int taskIndex) {
  if (taskIndex < 0 || taskIndex >= int(FTasks.size()) || !FTasks[taskIndex] || FTasks[taskIndex]->Started()) return;
  // Only trailing slots are really removed. With tasks 0, 1 and 2, removing 1 leaves an empty
  // slot; removing 2 then drops both, and the next task gets index 1.
  if (taskIndex == int(FTasks.size()) - 1) {
    FTasks.pop_back();
    while (!FTasks.empty() && !FTasks.back()) FTasks.pop_back();
  } else {
    FTasks[taskIndex].reset();  // the other indexes stay
  }
}

int TFFEncoder::TaskCount() const {
  int n = 0;
  // Empty slots don't count, so this can be less than the highest index plus one.
  for (const auto &task : FTasks) n += task != nullptr;
  return n;
}

void TFFEncoder::StartTask(int n) {
  if (FWorking) {
    Fail(QStringLiteral("StartTask: the encoder is working; wait for the running tasks to end."));
    return;
  }
  ++FRunId;
  FWorking = true;
  FPaused = false;
  FPendingEnds = 0;
  std::vector<TEncodeTask *> start;
  for (auto &task : FTasks)
    if (task && task->HasOutput() && !task->Started() && int(start.size()) < n) start.push_back(task.get());
  // The full count stands before the first worker starts. At most n tasks are taken, in index
  // order, and those that have run before are passed over.
  FPendingEnds = int(start.size());
  for (TEncodeTask *task : start) task->Start(FRunId, FPriority, FProgressInterval);
  // With nothing to start the closing notice still comes, but queued, so that the caller receives
  // it after StartTask has returned.
  if (start.empty()) {
    const quint64 run = FRunId;
    QMetaObject::invokeMethod(this, [this, run] { Post([this, run] { AllDone(run); }); }, Qt::QueuedConnection);
  }
}

void TFFEncoder::Pause() {
  if (!FWorking) return;
  FPaused = true;
  for (auto &task : FTasks)
    if (task && task->Started()) task->SetPaused(true);
}

void TFFEncoder::Resume() {
  FPaused = false;
  for (auto &task : FTasks)
    if (task && task->Started()) task->SetPaused(false);
}

bool TFFEncoder::Paused() const { return FPaused; }

void TFFEncoder::Stop(bool wait) {
  FPaused = false;
  for (auto &task : FTasks)
    if (task && task->Started()) task->RequestStop();  // resumes a suspended one too
  if (!wait || !FWorking) return;
  // Notifications must flow while we wait, also when Stop is called from a handler.
  const bool wasDelivering = FDelivering;
  // When a handler calls Stop, FDelivering is still true and the reports waited for would stay in
  // the queue until that handler returned, which it can't do before the wait ends.
  FDelivering = false;
  // Reports that were already waiting need a push of their own, as Post delivers only when another
  // one arrives.
  if (!FQueue.empty()) QMetaObject::invokeMethod(this, [this] { DeliverNext(); }, Qt::QueuedConnection);
  QEventLoop loop;
  // Waits can nest. AllDone quits only the innermost loop; an outer one ends when its own timer
  // finds FWorking false.
  QEventLoop *outer = FWaitLoop;
  FWaitLoop = &loop;
  QTimer poll;  // a safety net: the all-done delivery quits the loop itself
  QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
    if (!FWorking) loop.quit();
  });
  poll.start(100);
  if (FWorking) loop.exec();
  FWaitLoop = outer;
  // The interrupted handler is still running, so later reports must wait for it again.
  FDelivering = wasDelivering;
}

void TFFEncoder::JoinAll() {
  for (auto &task : FTasks)
    if (task) task->Join();
}

void TFFEncoder::ClearTasks() {
  ++FRunId;  // drops whatever is still queued
  for (auto &task : FTasks)
    if (task) task->RequestStop();
  JoinAll();
  FTasks.clear();
  // No closing notice follows a clear, because the queue is emptied and the run number has
  // changed; a waiting Stop is released below instead.
  FQueue.clear();
  FWorking = false;
  FPaused = false;
  FPendingEnds = 0;
  if (FWaitLoop) FWaitLoop->quit();
}

bool TFFEncoder::Working() const { return FWorking; }
QString TFFEncoder::LastErrorText() const { return FLastError; }
QThread::Priority TFFEncoder::ThreadPriority() const { return FPriority; }
void TFFEncoder::SetThreadPriority(QThread::Priority priority) { FPriority = priority; }
int TFFEncoder::ProgressInterval() const { return FProgressInterval; }
void TFFEncoder::SetProgressInterval(int ms) { FProgressInterval = std::max(0, ms); }

// Notifications: queued to this object's thread and run one at a time; one
// that arrives while a handler runs (in a nested event loop, say a message
// box) waits until that handler has returned.
void TFFEncoder::Post(std::function<void()> notification) {
  // Runs on this object's thread; workers get here through the queued calls in PostProgress and
  // PostTerminate, so the queue needs no lock.
  FQueue.push_back(std::move(notification));
  if (!FDelivering) DeliverNext();
}

void TFFEncoder::DeliverNext() {
  while (!FDelivering && !FQueue.empty()) {
    // Taken out of the queue before it runs, because the handler may add to the queue or clear it.
    std::function<void()> next = std::move(FQueue.front());
    FQueue.erase(FQueue.begin());
    FDelivering = true;
    next();
    FDelivering = false;
  }
}

void TFFEncoder::PostProgress(quint64 runId, const TProgressInfo &info) {
  QMetaObject::invokeMethod(
      this,
      [this, runId, info] {
        // Checked on arrival and again on delivery, since the report may wait behind a handler
        // that clears the tasks or starts another run.
        if (runId != FRunId) return;
        Post([this, runId, info] {
          if (runId == FRunId && OnProgress) OnProgress(this, &info);
        });
      },
      Qt::QueuedConnection);
}

void TFFEncoder::PostTerminate(quint64 runId, const TTerminateInfo &info) {
  QMetaObject::invokeMethod(
      this,
      [this, runId, info] {
        if (runId != FRunId) return;
        Post([this, runId, info] { TaskEnded(runId, info); });
      },
      Qt::QueuedConnection);
}

void TFFEncoder::TaskEnded(quint64 runId, const TTerminateInfo &info) {
  if (runId != FRunId) return;
  if (OnTerminate) OnTerminate(this, info);
  if (runId != FRunId) return;  // the handler cleared the tasks
  // With two tasks the count goes from 2 to 1 and returns here; the second end brings it to 0 and
  // posts AllDone, which runs after the current handler has finished.
  if (--FPendingEnds > 0) return;
  Post([this, runId] { AllDone(runId); });
}

void TFFEncoder::AllDone(quint64 runId) {
  if (runId != FRunId) return;
  JoinAll();  // every worker has posted its end; let the threads finish
  // Cleared before the handler is called, so that it can add tasks or start the next run.
  FWorking = false;
  FPaused = false;
  TTerminateInfo done;
  // Index -1 marks the end of the whole run, as tasks count from 0.
  done.TaskIndex = -1;
  done.Completed = true;
  if (OnTerminate) OnTerminate(this, done);
  if (FWaitLoop) FWaitLoop->quit();
}
