#pragma once
// TFFEncoder: converts media files; each task reads one input and writes one
// output, on worker threads of its own (one reads and decodes, one encodes
// the picture, one works each sound stream).
//
// Admission. The tasks of a start run at once as far as a budget of memory
// and cores allows (TFFAdmission: by default one shared by every encoder of
// the process and measured where it runs, so all encoders of a process live
// on one thread; SetBudget gives an encoder its own). Tasks beyond it wait, in the
// order they were added, and start as others end. Nothing is notified for a
// waiting task; when it starts, a progress notification with DoneTime 0
// comes at once, before its first real progress. Pause keeps waiting tasks
// from starting; Stop ends them as stopped (an end-of-task notification,
// not Completed, no error, no file written). Each task's decoder and encoder
// get their thread count when it starts, from the cores and the tasks
// running beside it (the libraries' own choice when it runs alone; among
// others, mostly the encoder's).
//
// Threads. Every public member function is called on the thread that owns
// the encoder (the user-interface thread). OnProgress and OnTerminate are
// raised on that thread, one at a time, through queued calls; the all-done
// notification (OnTerminate with TaskIndex -1) comes after every end-of-task
// notification of that start has been handled. OnVideoInputHook,
// OnVideoOutputHook and OnAudioHook are raised on the worker threads: the
// calls of one hook for one task come one after another; the three hooks of
// a task (each on its own thread) and those of different tasks may run at
// the same time (the encoder holds no lock across them); set them before
// StartTask. A hook that throws is logged ("Error occurs VideoHook event: ...")
// and its picture is encoded unchanged.
#include "FFBudget.h"
#include "FFOptions.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TFFDecoder;
class TFFEncoder;

// Sound handed to OnAudioHook just before it is encoded; the hook may change
// the samples in place. Data holds one plane per channel for planar sample
// formats, else one interleaved plane.
struct TAudioHookInfoEnc {
  int TaskIndex = -1;
  int64_t PTS = NoTime;      // microseconds of output
  uint8_t **Data = nullptr;
  int SampleCount = 0;       // per channel
  int Channels = 0;
  int SampleRate = 0;        // Hz
  int SampleFormat = -1;     // an AVSampleFormat
};
using PAudioHookInfoEnc = TAudioHookInfoEnc *;

class TEncodeTask;
class TEncoderRun;
class TFFAdmission;

class TFFEncoder : public QObject {
  Q_OBJECT
 public:
  explicit TFFEncoder(QObject *parent = nullptr);
  // Stops every task and waits for the worker threads (no event loop, no notifications).
  ~TFFEncoder() override;

  // folder: the LibAV folder. False with LastErrorText on failure.
  bool LoadLibraries(const QString &folder);
  bool LibrariesLoaded() const;

  // Opens the input of a new task; returns its index (0, 1, 2 ... in the
  // order of adding), or -1 with LastErrorText (no task is left behind, also
  // while the encoder is Working).
  int AddTask(const QString &fileName, const TInputOptions &options);
  // The same for the file that decoder has open and has only probed: the
  // task takes that open file over (the decoder is closed then) instead of
  // opening and probing it again. When the options open it otherwise
  // (a forced format, input options) or pictures were decoded, the file is
  // opened anew and the decoder stays as it is.
  int AddTask(TFFDecoder &opened, const TInputOptions &options);
  // Gives a task its output and settings; false with LastErrorText naming
  // the refused value (the task still exists). The file is written only
  // once the task runs.
  bool SetOutputFile(int taskIndex, const QString &fileName, const TOutputOptions &options);
  // Drops a task that has not started (the last one added keeps the others' indexes).
  void RemoveTask(int taskIndex);
  int TaskCount() const;

  // Starts up to n tasks that have an output and have not run yet, each on
  // its own thread, as far as the budget allows; the others wait and start
  // in order as running ones end. Returns at once. When there is nothing to
  // start, the all-done notification still comes (queued), so a run always ends.
  void StartTask(int n);
  void Pause();    // every running task is suspended; no waiting task starts
  void Resume();   // every suspended task goes on; waiting ones may start
  bool Paused() const;
  // True while a task of the run waits for its turn.
  bool IsWaiting(int taskIndex) const;
  // A task still waiting for its turn ends as stopped, without an output file
  // (its end-of-task notification comes as for Stop); false when it was not waiting.
  bool CancelWaitingTask(int taskIndex);
  // No further task starts; every running task is told to stop (a suspended
  // one is resumed first) and closes its output properly; every waiting task
  // ends as stopped without an output file. With wait the call
  // returns after the all-done notification, handling window messages and
  // the encoder's notifications meanwhile (other handlers run inside).
  void Stop(bool wait);
  // Drops every task (stopping and joining running ones without
  // notifications); numbering starts again at 0 and Working is false.
  void ClearTasks();
  // True from StartTask until the all-done notification of that start has been delivered.
  bool Working() const;
  QString LastErrorText() const;

  // The budget of this encoder's own admission, for tests and benchmarks
  // (not while Working); without it the process's shared, measured one.
  void SetBudget(const TFFBudget &budget);
  TFFBudget Budget() const;

  QThread::Priority ThreadPriority() const;
  void SetThreadPriority(QThread::Priority priority);
  // Least time between two progress notifications of one task, milliseconds (500).
  int ProgressInterval() const;
  void SetProgressInterval(int ms);

  std::function<void(TFFEncoder *Sender, PProgressInfo AProgressInfo)> OnProgress;
  std::function<void(TFFEncoder *Sender, const TTerminateInfo &ATerminateInfo)> OnTerminate;
  // Worker threads; only for tasks whose output options switch them on.
  std::function<void(TFFEncoder *Sender, PHookInfo AHookInfo)> OnVideoInputHook;
  std::function<void(TFFEncoder *Sender, PHookInfo AHookInfo)> OnVideoOutputHook;
  std::function<void(TFFEncoder *Sender, PAudioHookInfoEnc AHookInfo)> OnAudioHook;

 private:
  friend class TEncodeTask;
  friend class TTranscoder;
  friend class TPieceSet;
  // Worker side: queue notifications to the owning thread.
  void PostProgress(quint64 runId, const TProgressInfo &info);
  void PostTerminate(quint64 runId, const TTerminateInfo &info);
  void Post(std::function<void()> notification);
  void DeliverNext();
  void TaskEnded(quint64 runId, const TTerminateInfo &info);
  void AllDone(quint64 runId);
  void JoinAll();
  bool Fail(const QString &text);
  int AddOpenedTask(const QString &fileName, const TInputOptions &options, TFFDecoder *opened);
  void AskToRun(TEncodeTask &task);
  void DropTicket(int taskIndex);
  void DropTickets();
  void EndWaitingTasks();

  std::vector<std::unique_ptr<TEncodeTask>> FTasks;
  QString FLastError;
  QThread::Priority FPriority = QThread::NormalPriority;
  int FProgressInterval = 500;
  bool FWorking = false;
  bool FPaused = false;
  quint64 FRunId = 0;      // changes with every start and every clear
  int FPendingEnds = 0;    // end-of-task notifications of the run still to be handled
  bool FDelivering = false;  // a notification handler is running
  std::vector<std::function<void()>> FQueue;  // notifications waiting for the running handler
  class QEventLoop *FWaitLoop = nullptr;   // Stop(true) waiting
  TFFAdmission *FAdmission;  // the shared one or FOwnAdmission
  std::unique_ptr<TFFAdmission> FOwnAdmission;
  std::map<int, uint64_t> FTickets;  // task index -> admission ticket, while waiting or running
};
