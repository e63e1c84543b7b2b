#pragma once
// One conversion task of TFFEncoder: its input (opened when the task is
// added), its output plan, and the worker thread that runs it.
//
// Threads: the public members are called on the encoder's thread; Run()
// is the worker. Pause, stop and the plan hand over through the members
// marked below.
#include "FFBudget.h"
#include "FFCommon.h"
#include "FFOptions.h"
#include "FFOutputSetup.h"

#include <QString>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TFFDecoder;
class TFFEncoder;
class TPieceSet;

class TEncodeTask {
 public:
  TEncodeTask(TFFEncoder *owner, int index);
  ~TEncodeTask();  // stops and joins the worker
  TEncodeTask(const TEncodeTask &) = delete;
  TEncodeTask &operator=(const TEncodeTask &) = delete;

  // opened: a decoder whose open file the task takes over when it is the
  // same file, opened the same way and not read yet; else the file is opened.
  bool OpenInput(const QString &fileName, const TInputOptions &options, QString &errorText,
                 TFFDecoder *opened = nullptr);
  bool SetOutput(const QString &fileName, const TOutputOptions &options, QString &errorText);
  bool HasOutput() const { return FHasOutput; }
  bool Started() const { return FThread != nullptr; }
  int Index() const { return FIndex; }

  // threads: of the decoder and the video encoder, 0 for the libraries' choice.
  void Start(quint64 runId, QThread::Priority priority, int progressIntervalMs, int threads);
  // How many pieces the picture could be converted in side by side (1: one).
  int MaxPieces() const;
  // The pieces the admission grants; set before Start.
  void SetPieces(int pieces) { FPieces = std::max(1, pieces); }
  // The frame sizes and video encoder of a task with an output, for its memory estimate.
  TFFTaskShape Shape() const;
  // Microseconds of input the task converts, 0 when unknown.
  int64_t TimeToConvert() const;
  void SetPaused(bool paused);
  void RequestStop();
  void Join();

 private:
  friend class TTranscoder;
  friend class TPieceSet;
  bool TakeOpenedInput(TFFDecoder &opened, const TInputOptions &options);
  void Run();
  bool Convert(TTerminateInfo &end, TPieceSet *pieces);
  void UsePieces(TPieceSet *pieces);
  static bool ThreadStartRefused();
  void FailWithoutThread();
  // Blocks while paused; false once a stop was requested.
  bool WaitWhilePaused();

  TFFEncoder *FOwner;
  int FIndex;
  QString FInputName;
  TInputOptions FInputOptions;
  ff::InputContext FInput;
  ff::TOutputPlan FPlan;
  bool FHasOutput = false;
  quint64 FRunId = 0;
  int FProgressInterval = 500;
  int FThreads = 0;
  int FPieces = 1;
  int64_t FPieceStartUs = 0;  // a later piece: where it begins in the task's picture (its pictures' numbers follow)
  // Set for a task converted in pieces: where the transcoder's progress goes instead of the owner.
  std::function<void(int64_t doneUs, bool force)> FPieceReport;
  std::unique_ptr<QThread> FThread;

  std::atomic<bool> FStop{false};  // also interrupts a blocked read
  std::mutex FPauseLock;
  std::condition_variable FPauseWake;
  bool FPaused = false;            // guarded by FPauseLock
  TPieceSet *FPieceSet = nullptr;  // while converting in pieces; guarded by FPauseLock
};
