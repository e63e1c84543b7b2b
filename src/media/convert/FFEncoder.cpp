/*
 * Runs a list of conversion tasks under an admission that decides when each may start, and brings
 * what the workers report to the handlers on the encoder's thread. StartTask picks tasks and asks
 * for a ticket for each; the callback given with the request starts the worker once it is
 * admitted. An end comes back through PostTerminate, which returns the ticket, then TaskEnded,
 * which counts FPendingEnds down to AllDone. Notifications carry their run's number and are
 * dropped when FRunId has moved on, so whatever discards tasks raises it first.
 */
#include "FFEncoder.h"

#include "FFAdmission.h"
#include "FFDecoder.h"
#include "FFEncodeTask.h"
#include "FFLibraries.h"
#include "FFLogger.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

TFFEncoder::TFFEncoder(QObject *parent) : QObject(parent), FAdmission(&TFFAdmission::Shared()) {}

TFFEncoder::~TFFEncoder() {
  ++FRunId;  // nothing queued is delivered any more
  DropTickets();
  // All workers are told to stop before the first join, so they wind down side by side and not one
  // after another.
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
  // Fail returns false, which as an int would be the valid index 0; the comma operator makes the
  // result -1.
  if (!FFLibraries::Loaded()) return Fail(FFLibraries::NotLoadedText()), -1;
  if (FWorking) return Fail(QStringLiteral("AddTask: the encoder is working; wait for the running tasks to end.")), -1;
  auto task = std::make_unique<TEncodeTask>(this, int(FTasks.size()));
  QString error;
  // The task joins FTasks only after its input has opened; on failure the unique_ptr deletes it
  // and its index is given out again.
  if (!task->OpenInput(fileName, options, error, opened)) return Fail(error), -1;
  FTasks.push_back(std::move(task));
  return int(FTasks.size()) - 1;
}

bool TFFEncoder::SetOutputFile(int taskIndex, const QString &fileName, const TOutputOptions &options) {
  if (!FFLibraries::Loaded()) return Fail(FFLibraries::NotLoadedText());
  if (taskIndex < 0 || taskIndex >= int(FTasks.size()) || !FTasks[taskIndex])
    return Fail(QStringLiteral("SetOutputFile: there is no task %1.").arg(taskIndex));
  if (FTasks[taskIndex]->Started()) return Fail(QStringLiteral("SetOutputFile: task %1 has already run.").arg(taskIndex));
  if (FTickets.count(taskIndex)) return Fail(QStringLiteral("SetOutputFile: task %1 is waiting to run.").arg(taskIndex));
  QString error;
  if (!FTasks[taskIndex]->SetOutput(fileName, options, error)) return Fail(error);
  return true;
}

void TFFEncoder::RemoveTask(int taskIndex) {
  if (taskIndex < 0 || taskIndex >= int(FTasks.size()) || !FTasks[taskIndex] || FTasks[taskIndex]->Started() ||
      FTickets.count(taskIndex))
    return;
  if (taskIndex == int(FTasks.size()) - 1) {
    // Empty slots left at the end go too. With tasks 0, 1 and 2, removing 1 leaves a hole;
    // removing 2 then pops both, and the next task added gets index 1.
    FTasks.pop_back();
    while (!FTasks.empty() && !FTasks.back()) FTasks.pop_back();
  } else {
    FTasks[taskIndex].reset();  // the other indexes stay
  }
}

int TFFEncoder::TaskCount() const {
  // Counts filled slots, so after a removal from the middle it can be smaller than the highest
  // index plus one.
  int n = 0;
  for (const auto &task : FTasks) n += task != nullptr;
  return n;
}

void TFFEncoder::SetBudget(const TFFBudget &budget) {
  if (FWorking) return;
  // The numbers in FTickets belong to the admission that issued them, so it is replaced only while
  // no run is on.
  FOwnAdmission = std::make_unique<TFFAdmission>(budget);
  FAdmission = FOwnAdmission.get();
}

TFFBudget TFFEncoder::Budget() const { return FAdmission->Budget(); }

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
  FPendingEnds = int(start.size());
  // Stop leaves its hold on when it returns; it has to be lifted here or this run's tasks would
  // not be admitted.
  FAdmission->Hold(this, false);
  for (TEncodeTask *task : start) AskToRun(*task);
  FAdmission->Admit();
  if (start.empty()) {
    const quint64 run = FRunId;
    // Queued, so that StartTask has returned before the handler hears that the run is over.
    QMetaObject::invokeMethod(this, [this, run] { Post([this, run] { AllDone(run); }); }, Qt::QueuedConnection);
  }
}

// The task waits for its turn; once admitted it starts and the owner hears
// of it at once (progress at 0), before its first real progress.
void TFFEncoder::AskToRun(TEncodeTask &task) {
  const TFFTaskShape shape = task.Shape();
  const int index = task.Index();
  const quint64 run = FRunId;
  // The start callback looks up FTickets[index], which is filled only when Ask has returned, so it
  // must not be called from inside Ask. It holds the task by reference: RemoveTask refuses a task
  // with a ticket, and ClearTasks drops the tickets before deleting the tasks.
  FTickets[index] = FAdmission->Ask(
      this, [shape](int decoderThreads, int encoderThreads) { return ffbudget::EstimateTaskBytes(shape, decoderThreads, encoderThreads); },
      [this, &task, index, run](int threads) {
        task.SetPieces(FAdmission->Pieces(FTickets[index]));
        task.Start(run, FPriority, FProgressInterval, threads);
        TProgressInfo admitted;
        admitted.TaskIndex = index;
        admitted.TotalTime = task.TimeToConvert();
        PostProgress(run, admitted);
      },
      task.MaxPieces());
}

// A task that ended (or will never run) gives its room to the next one.
void TFFEncoder::DropTicket(int taskIndex) {
  const auto it = FTickets.find(taskIndex);
  if (it == FTickets.end()) return;
  const uint64_t ticket = it->second;
  // The entry goes before Drop is called, because Drop may admit another task whose callback uses
  // FTickets. A second call for the same task finds no entry and does nothing.
  FTickets.erase(it);
  FAdmission->Drop(ticket);
}

void TFFEncoder::DropTickets() {
  FAdmission->Hold(this, true);  // none of ours starts while the others go
  while (!FTickets.empty()) DropTicket(FTickets.begin()->first);
  FAdmission->Hold(this, false);
}

bool TFFEncoder::IsWaiting(int taskIndex) const {
  const auto it = FTickets.find(taskIndex);
  // Running tasks keep their ticket too, so having one is not enough; the admission tells the two
  // apart.
  return it != FTickets.end() && FAdmission->IsWaiting(it->second);
}

void TFFEncoder::Pause() {
  if (!FWorking) return;
  FPaused = true;
  // The hold comes before the loop, so no task gets started after the loop has passed over it.
  FAdmission->Hold(this, true);
  for (auto &task : FTasks)
    if (task && task->Started()) task->SetPaused(true);
}

void TFFEncoder::Resume() {
  FPaused = false;
  for (auto &task : FTasks)
    if (task && task->Started()) task->SetPaused(false);
  FAdmission->Hold(this, false);
}

bool TFFEncoder::Paused() const { return FPaused; }

void TFFEncoder::Stop(bool wait) {
  FPaused = false;
  // Without the hold, the room freed by stopping tasks would go to the ones still waiting. It
  // stays on after the call.
  FAdmission->Hold(this, true);
  for (auto &task : FTasks)
    if (task && task->Started()) task->RequestStop();  // resumes a suspended one too
  EndWaitingTasks();
  if (!wait || !FWorking) return;
  // Notifications must flow while we wait, also when Stop is called from a handler.
  const bool wasDelivering = FDelivering;
  // When a handler called Stop, FDelivering is still true and Post would only queue. Clearing it
  // lets deliveries run inside the loop below; what was queued already needs its own call to get
  // going.
  FDelivering = false;
  if (!FQueue.empty()) QMetaObject::invokeMethod(this, [this] { DeliverNext(); }, Qt::QueuedConnection);
  QEventLoop loop;
  // Calls with wait can nest. AllDone quits only the innermost loop; an outer one ends through its
  // own timer, which looks at FWorking every 100 ms.
  QEventLoop *outer = FWaitLoop;
  FWaitLoop = &loop;
  QTimer poll;  // a safety net: the all-done delivery quits the loop itself
  QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
    if (!FWorking) loop.quit();
  });
  poll.start(100);
  if (FWorking) loop.exec();
  FWaitLoop = outer;
  FDelivering = wasDelivering;
}

// Tasks still waiting for their turn end as stopped, without an output file.
void TFFEncoder::EndWaitingTasks() {
  // The indexes are collected first, because cancelling erases from FTickets and would invalidate
  // the iterator of this loop.
  std::vector<int> waiting;
  for (const auto &[index, ticket] : FTickets)
    if (FAdmission->IsWaiting(ticket)) waiting.push_back(index);
  for (int index : waiting) CancelWaitingTask(index);
}

bool TFFEncoder::CancelWaitingTask(int taskIndex) {
  if (!IsWaiting(taskIndex)) return false;
  DropTicket(taskIndex);
  TTerminateInfo end;
  end.TaskIndex = taskIndex;
  // Goes the same way as a worker's end, so it counts down FPendingEnds and the run can finish.
  // The ticket is already gone by then.
  PostTerminate(FRunId, end);
  return true;
}

void TFFEncoder::JoinAll() {
  for (auto &task : FTasks)
    if (task) task->Join();
}

void TFFEncoder::ClearTasks() {
  ++FRunId;  // drops whatever is still queued
  // Tickets go before the workers stop, so none of the waiting tasks starts in the freed room; the
  // tasks are deleted only once their threads are joined.
  DropTickets();
  for (auto &task : FTasks)
    if (task) task->RequestStop();
  JoinAll();
  FTasks.clear();
  FQueue.clear();
  FWorking = false;
  FPaused = false;
  FPendingEnds = 0;
  // The all-done notification of the dropped run will not come, so a Stop that is waiting for it
  // is released here.
  if (FWaitLoop) FWaitLoop->quit();
}

bool TFFEncoder::Working() const { return FWorking; }
QString TFFEncoder::LastErrorText() const { return FLastError; }
QThread::Priority TFFEncoder::ThreadPriority() const { return FPriority; }
// Read when a task is admitted, so a change reaches waiting tasks but not those already running.
// The progress interval works the same way.
void TFFEncoder::SetThreadPriority(QThread::Priority priority) { FPriority = priority; }
int TFFEncoder::ProgressInterval() const { return FProgressInterval; }
void TFFEncoder::SetProgressInterval(int ms) { FProgressInterval = std::max(0, ms); }

// Notifications: queued to this object's thread and run one at a time; one
// that arrives while a handler runs (in a nested event loop, say a message
// box) waits until that handler has returned.
void TFFEncoder::Post(std::function<void()> notification) {
  FQueue.push_back(std::move(notification));
  if (!FDelivering) DeliverNext();
}

void TFFEncoder::DeliverNext() {
  while (!FDelivering && !FQueue.empty()) {
    // Taken out of the queue before it runs, since the handler may add to FQueue or clear it
    // through ClearTasks.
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
        // FRunId is compared here on the owning thread, and again at delivery, because the tasks
        // may be cleared while the notification waits in FQueue.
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
        // Checked before the ticket is dropped: after ClearTasks numbering restarts, and the same
        // index may belong to a task of a newer run.
        if (runId != FRunId) return;
        DropTicket(info.TaskIndex);  // the next task need not wait for the handlers
        Post([this, runId, info] { TaskEnded(runId, info); });
      },
      Qt::QueuedConnection);
}

void TFFEncoder::TaskEnded(quint64 runId, const TTerminateInfo &info) {
  if (runId != FRunId) return;
  if (OnTerminate) OnTerminate(this, info);
  if (runId != FRunId) return;  // the handler cleared the tasks
  // With three tasks started the count goes 3, 2, 1, 0, and only the third end posts the all-done
  // notification.
  if (--FPendingEnds > 0) return;
  Post([this, runId] { AllDone(runId); });
}

void TFFEncoder::AllDone(quint64 runId) {
  if (runId != FRunId) return;
  JoinAll();  // every worker has posted its end; let the threads finish
  // Cleared before the handler is called, so that it can add tasks or start the next run from
  // there.
  FWorking = false;
  FPaused = false;
  TTerminateInfo done;
  done.TaskIndex = -1;
  done.Completed = true;
  if (OnTerminate) OnTerminate(this, done);
  if (FWaitLoop) FWaitLoop->quit();
}
