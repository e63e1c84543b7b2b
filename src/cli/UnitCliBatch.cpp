#include "UnitCliBatch.h"

#include "EntyProfile.h"
#include "FFAdmission.h"
#include "FFBudget.h"
#include "FFDecoder.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FFThreadStart.h"
#include "UnitCliArgs.h"
#include "UnitCliConsole.h"
#include "UnitCliReport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

TCliBatch::TCliBatch(const QStringList &inputs, TCliConsole &console, QObject *parent)
    : QObject(parent), FConsole(console) {
  for (const QString &input : inputs) {
    auto job = std::make_unique<TCliJob>();
    job->Index = int(FJobs.size());
    job->Input = input;
    job->Item.FilePath = input;
    job->Item.FileName = QFileInfo(input).fileName();
    job->Item.ItemName = QStringLiteral("item%1").arg(job->Index);
    FJobs.push_back(std::move(job));
  }
  // The engine's messages go to standard error, as the window program logs
  // them; a failure is explained by its own line in any case.
  FLogger = std::make_unique<TFFLogger>();
  FLogger->SetLogLevel(llFatal);
  FLogger->OnLog = [this](TFFLogger *, qint64 threadId, int level, const QString &message) {
    EngineLog(threadId, level, message);
  };
}

// A batch given up before it started (a wrong profile, say) waits only for
// the probes already running.
TCliBatch::~TCliBatch() { FProbes.clear(); }

void TCliBatch::SetVerbose(bool verbose) { FLogger->SetLogLevel(verbose ? llInfo : llFatal); }

void TCliBatch::EngineLog(qint64 threadId, int level, const QString &message) {
  const QString text = message.trimmed();
  if (!text.isEmpty()) FConsole.Error(QStringLiteral("#%1.%2: %3").arg(threadId).arg(level).arg(text));
}

void TCliBatch::StartProbing(const QString &libFolder) {
  if (FProbingStarted) return;
  FProbingStarted = true;
  // The probes need the libraries; when they cannot be loaded, each file's
  // probe fails with the reason.
  TFFDecoder loader;
  if (!loader.LibrariesLoaded()) loader.LoadLibraries(libFolder);
  ProbeAhead();
}

void TCliBatch::Start(const TCliRunSettings &settings) {
  FSettings = settings;
  if (FJobs.empty()) {
    FConsole.Error(QStringLiteral("vconv-cli: no media files to convert"));
    FDone = true;
    if (OnFinished) OnFinished(ceFailed);
    return;
  }
  StartProbing(settings.LibFolder);
  FStarted = true;
  StartNext();
}

bool TCliBatch::NameTaken(const QString &name) const {
  return FPlannedOutputs.contains(name) || QFileInfo::exists(name);
}

// No more files run at once than the engine runs together (one a core, a
// few more for a batch only that much larger; it would keep the others
// waiting anyway), so no more are held open: a folder of thousands would
// run out of file handles.
int TCliBatch::RunLimit() const {
  const int files = int(FJobs.size());
  return std::min(MaxJobs > 0 ? MaxJobs : files, std::max(1, ffbudget::TasksAtOnce(ffbudget::OnlineCores(), files)));
}

void TCliBatch::StartNext() {
  if (FScheduling || !FStarted) return;   // a file that fails at once ends inside Launch
  FScheduling = true;
  const int limit = RunLimit();
  while (!FInterrupted && FNext < FJobs.size() && FRunning < limit && FJobs[FNext]->Probed) {
    // The engine hears how many files follow this one at once, so the first
    // ones do not take every core, and how many after those, so the batch's
    // last ones take the cores left.
    const int following = int(FJobs.size() - FNext) - 1;
    const int atOnce = std::min(following, limit - FRunning - 1);
    TFFAdmission::Shared().ExpectMore(atOnce, following - atOnce);
    Launch(*FJobs[FNext++]);
  }
  TFFAdmission::Shared().ExpectMore(0);
  FScheduling = false;
  ProbeAhead();
  CheckDone();
}

// Keeps the files that may start next probed: every free place and two more,
// so a file that ends is followed at once.
void TCliBatch::ProbeAhead() {
  const size_t ahead = size_t(std::max(0, RunLimit() - FRunning)) + 2;
  QThread *home = thread();
  while (!FInterrupted && FNextProbe < FJobs.size() && FNextProbe - FNext < ahead) {
    TCliJob *job = FJobs[FNextProbe++].get();
    job->Clock.start();
    ++FProbing;
    FProbes.start([this, job, home] {
      ff::ClearVectorState();
      if (!ProbeJob(*job, job->ProbeError)) job->Opened.reset();
      if (job->Opened) job->Opened->moveToThread(home);
      QMetaObject::invokeMethod(this, [this, job] { ProbeDone(*job); }, Qt::QueuedConnection);
    });
  }
}

void TCliBatch::ProbeDone(TCliJob &job) {
  --FProbing;
  job.Probed = true;
  StartNext();
}

void TCliBatch::Launch(TCliJob &job) {
  QStringList notes;
  QString error = job.ProbeError;
  const bool ready = job.Opened &&
                     PlanJob(job, FSettings, [this](const QString &n) { return NameTaken(n); }, notes, error);
  for (const QString &note : notes) FConsole.Error(QStringLiteral("vconv-cli: ") + note);
  if (!ready || !CreateTask(job, error)) {
    Finish(job, QStringLiteral("failed"), error);
    return;
  }
  FPlannedOutputs.insert(job.Out.OutputFile);
  job.State = jsRunning;
  ++FRunning;
  FConsole.Progress(job.Index, job.Item.FileName, 0, -1);
  job.Encoder->StartTask(1);
}

// The same calls as the window program's conversion start: a task from the
// input options, then its output from the output options.
bool TCliBatch::CreateTask(TCliJob &job, QString &error) {
  job.Encoder = std::make_unique<TFFEncoder>();
  TFFEncoder &encoder = *job.Encoder;
  if (!encoder.LibrariesLoaded() && !encoder.LoadLibraries(FSettings.LibFolder)) {
    error = encoder.LastErrorText();
    return false;
  }
  // The task takes the probe's open file over.
  const int task = job.Opened ? encoder.AddTask(*job.Opened, job.In) : encoder.AddTask(job.In.InputFile, job.In);
  job.Opened.reset();
  if (task < 0) {
    error = QStringLiteral("cannot open the file: ") + encoder.LastErrorText();
    return false;
  }
  if (!encoder.SetOutputFile(task, job.Out.OutputFile, job.Out)) {
    error = QStringLiteral("cannot convert: ") + encoder.LastErrorText();
    encoder.RemoveTask(task);
    return false;
  }
  if (job.WaterMark) {
    auto overlay = std::make_shared<const TWaterMarkOverlay>(*job.WaterMark);
    encoder.OnVideoOutputHook = [overlay](TFFEncoder *, PHookInfo info) {
      info->Overlay = overlay->For(*info);
    };
  }
  encoder.OnProgress = [this, &job](TFFEncoder *, PProgressInfo info) { JobProgress(job, info); };
  encoder.OnTerminate = [this, &job](TFFEncoder *, const TTerminateInfo &info) { JobTerminate(job, info); };
  return true;
}

void TCliBatch::JobProgress(TCliJob &job, PProgressInfo info) {
  if (info && info->DoneTime == 0) job.Clock.restart();  // admitted: its conversion begins now
  if (!info || info->TotalTime <= 0 || job.State != jsRunning) return;
  const int percent = int(info->DoneTime * 100 / info->TotalTime);
  int64_t eta = -1;
  if (info->DoneTime > 0) {
    const double elapsed = job.Clock.elapsed() / 1000.0;
    eta = int64_t(elapsed * double(info->TotalTime - info->DoneTime) / double(info->DoneTime) + 0.5);
    if (eta < 0) eta = 0;
  }
  FConsole.Progress(job.Index, job.Item.FileName, percent, eta);
}

void TCliBatch::JobTerminate(TCliJob &job, const TTerminateInfo &info) {
  if (info.TaskIndex >= 0) {
    // The engine may have drawn another name when the planned one was taken meanwhile.
    if (!info.OutputFile.isEmpty()) job.Out.OutputFile = info.OutputFile;
    job.Incomplete = info.Completed && !info.Incomplete.isEmpty();
    if (info.Completed) Finish(job, QStringLiteral("finished"), info.Incomplete);
    else if (info.HadError) Finish(job, QStringLiteral("failed"), info.ErrorText);
    else Finish(job, QStringLiteral("stopped"), QStringLiteral("stopped before the end"));
    return;
  }
  // All done for this file's encoder: free its place. The encoder is dropped
  // later, outside its own notification.
  if (job.State == jsRunning) Finish(job, QStringLiteral("failed"), QStringLiteral("the task ended without a result"));
  --FRunning;
  QTimer::singleShot(0, this, [this, &job] {
    job.Encoder.reset();
    StartNext();
  });
}

void TCliBatch::Finish(TCliJob &job, const QString &status, const QString &error) {
  job.State = jsDone;
  job.Status = status;
  job.Error = error;
  job.Seconds = job.Clock.isValid() ? job.Clock.elapsed() / 1000.0 : 0;
  FConsole.Remove(job.Index);
  Report(job);
}

void TCliBatch::Report(const TCliJob &job) {
  const bool ok = job.Status == QLatin1String("finished") && !job.Incomplete;
  if (!ok) FConsole.Error(QStringLiteral("vconv-cli: ") + JobLine(job));
  if (Json) FConsole.Json(JobJson(job, FSettings.Profile ? FSettings.Profile->UniqueId : QString()));
  else if (ok) FConsole.Info(JobLine(job));
}

void TCliBatch::Interrupt(int exitCode) {
  if (FInterrupted || FDone) return;
  FInterrupted = true;
  FInterruptCode = exitCode;
  FConsole.Error(QStringLiteral("vconv-cli: interrupted, stopping..."));
  for (const auto &job : FJobs) {
    if (job->State == jsRunning && job->Encoder) job->Encoder->Stop(false);
  }
  CheckDone();
}

void TCliBatch::CheckDone() {
  if (FDone || FScheduling || FRunning > 0 || FProbing > 0) return;
  if (!FInterrupted && FNext < FJobs.size()) return;
  for (const auto &job : FJobs) {
    if (job->State == jsWaiting) Finish(*job, QStringLiteral("skipped"), QStringLiteral("not started: interrupted"));
  }
  FDone = true;
  int code = ceOk;
  for (const auto &job : FJobs)
    if (job->Status != QLatin1String("finished") || job->Incomplete) code = ceFailed;
  if (FInterrupted) code = FInterruptCode;
  if (OnFinished) OnFinished(code);
}
