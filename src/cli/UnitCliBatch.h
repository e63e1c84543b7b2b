#pragma once
// The batch run: every file is handed to the engine at once, as in the
// window program, or at most MaxJobs at a time. Each file has its own encoder
// with one task; the encoders share the process's admission, so files start
// as far as memory and cores allow and the others wait their turn in order.
// Notifications arrive on the UI thread through the encoders' queued calls.
//
// Files are probed on a pool of worker threads, several at once and a few
// ahead of the files that may start; they start in the order given, so that
// output names come out as they would one after another. Probing needs no
// catalog: it begins while the catalog is still loading.
#include "UnitCliJob.h"

#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <vector>

class TCliConsole;
class TFFLogger;

class TCliBatch : public QObject {
  Q_OBJECT
 public:
  TCliBatch(const QStringList &inputs, TCliConsole &console, QObject *parent = nullptr);
  ~TCliBatch() override;  // probes not yet begun are dropped

  bool Json = false;
  void SetVerbose(bool verbose);        // engine messages up to llInfo, else fatal ones only
  int MaxJobs = 0;                      // 0: as many at once as the engine admits
  std::function<void(int exitCode)> OnFinished;

  // Probes the first files with the libraries of libFolder (set MaxJobs first).
  void StartProbing(const QString &libFolder);
  // Converts with the profile and values of settings (probing too, if not begun).
  void Start(const TCliRunSettings &settings);
  // A stop signal: no further file starts, running ones stop and close
  // their outputs; the batch then finishes with exitCode.
  void Interrupt(int exitCode = ceInterrupted);
  bool Interrupted() const { return FInterrupted; }
  const std::vector<std::unique_ptr<TCliJob>> &Jobs() const { return FJobs; }

 private:
  int RunLimit() const;
  void StartNext();
  void ProbeAhead();
  void ProbeDone(TCliJob &job);
  void Launch(TCliJob &job);
  bool CreateTask(TCliJob &job, QString &error);
  void JobProgress(TCliJob &job, PProgressInfo info);
  void JobTerminate(TCliJob &job, const TTerminateInfo &info);
  void Finish(TCliJob &job, const QString &status, const QString &error);
  void Report(const TCliJob &job);
  void CheckDone();
  bool NameTaken(const QString &name) const;
  void EngineLog(qint64 threadId, int level, const QString &message);

  TCliRunSettings FSettings;
  TCliConsole &FConsole;
  std::vector<std::unique_ptr<TCliJob>> FJobs;
  std::unique_ptr<TFFLogger> FLogger;
  QSet<QString> FPlannedOutputs;        // output names given to files of this batch
  size_t FNext = 0;                     // the next file to start
  size_t FNextProbe = 0;                // the next file to probe
  int FProbing = 0;
  int FRunning = 0;
  bool FInterrupted = false;
  int FInterruptCode = ceInterrupted;
  bool FScheduling = false;
  bool FProbingStarted = false;
  bool FStarted = false;                // the settings are there: files may start
  bool FDone = false;
  // Last: destroyed first, it waits for the probes still running.
  QThreadPool FProbes;
};
