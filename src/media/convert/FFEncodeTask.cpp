/*
 * Carries one conversion from opening its input to reporting its end, on a thread of its own.
 * OpenInput comes first, then SetOutput, which plans from the open input, then Start. Run converts
 * with a set of pieces or whole, closes the input and posts the result to the owner under the
 * run's id. Pause and stop come from outside while that thread works, so FPaused, FPieceSet and
 * the setting of FStop are guarded by FPauseLock, and FStop is also given to the input as its
 * interrupt flag.
 */
#include "FFEncodeTask.h"

#include "FFDecodeUtil.h"
#include "FFDecoder.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FFPieceJoin.h"
#include "FFPiecePlan.h"
#include "FFRegularFile.h"
#include "FFTranscoder.h"
#include "FFThreadStart.h"

#include <QFileInfo>

TEncodeTask::TEncodeTask(TFFEncoder *owner, int index) : FOwner(owner), FIndex(index) {}

TEncodeTask::~TEncodeTask() {
  // The stop must come before the wait; a paused task would otherwise keep Join waiting.
  RequestStop();
  Join();
}

namespace {
// Takes one option per line, with "<CRLF>", CR and LF all ending a line. "-ProbeSize = 5000" gives
// the name "probesize" and the value "5000"; only the first '=' splits, and a line without one
// gets an empty value.
QList<QPair<QString, QString>> ParseInputExt(const QString &text) {
  QString all = text.trimmed();
  all.replace(QLatin1String("<CRLF>"), QLatin1String("\n"), Qt::CaseInsensitive);
  all.replace('\r', '\n');
  QList<QPair<QString, QString>> lines;
  for (const QString &raw : all.split('\n', Qt::SkipEmptyParts)) {
    const QString line = raw.trimmed();
    const int eq = line.indexOf('=');
    if (line.isEmpty()) continue;
    QString name = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
    if (name.startsWith('-')) name.remove(0, 1);
    lines << qMakePair(name, eq < 0 ? QString() : line.mid(eq + 1).trimmed());
  }
  return lines;
}
}  // namespace

// Takes over an input the decoder has already opened, which saves opening it again. A forced
// format or extra options need a fresh opening, so they rule this out; false sends OpenInput down
// that way.
bool TEncodeTask::TakeOpenedInput(TFFDecoder &opened, const TInputOptions &options) {
  if (!options.ForceFormat.isEmpty() || !options.ExtOptions.trimmed().isEmpty()) return false;
  if (opened.SourceFileName() != FInputName) return false;
  FInput.reset(opened.ReleaseUnreadInput());
  if (!FInput) return false;
  // From here on this task's stop flag must interrupt the reading.
  ff::SetInterrupt(FInput.get(), &FStop);
  return true;
}

bool TEncodeTask::OpenInput(const QString &fileName, const TInputOptions &options, QString &errorText,
                            TFFDecoder *opened) {
  FInputOptions = options;
  FInputName = options.InputFile.isEmpty() ? fileName : options.InputFile;
  if (FInputName.isEmpty()) {
    errorText = QStringLiteral("No input file name.");
    return false;
  }
  // Only names that exist in the file system are tested, so others, such as URLs, go on to the
  // opener.
  if (QFileInfo::exists(FInputName) && !ff::IsRegularFile(FInputName)) {
    errorText = ff::NotRegularFileText(FInputName);
    return false;
  }
  if (!opened || !TakeOpenedInput(*opened, options)) {
    AVDictionary *raw = nullptr;
    for (const auto &[name, value] : ParseInputExt(options.ExtOptions))
      av_dict_set(&raw, name.toUtf8().constData(), value.toUtf8().constData(), 0);
    FInput = ff::OpenInput(FInputName, options.ForceFormat, &raw, errorText, &FStop);
    av_dict_free(&raw);  // every option name is accepted; unused ones are dropped
    if (!FInput) return false;
  }
  if (options.ProgramId >= 0) {
    bool found = false;
    for (unsigned i = 0; i < FInput->nb_programs; ++i) found |= FInput->programs[i]->id == options.ProgramId;
    if (!found) {
      errorText = QStringLiteral("%1: there is no program %2.").arg(FInputName).arg(options.ProgramId);
      // The input is already open here, so it is closed again and a failed call leaves none
      // behind.
      FInput.reset();
      return false;
    }
  }
  if (options.StartOffset != NoTime && options.StartOffset < 0) {
    errorText = QStringLiteral("Invalid start offset %1 microseconds.").arg(options.StartOffset);
    FInput.reset();
    return false;
  }
  return true;
}

bool TEncodeTask::SetOutput(const QString &fileName, const TOutputOptions &options, QString &errorText) {
  // Cleared first, and the plan is built in a local, so that after a failure the task counts as
  // having no output.
  FHasOutput = false;
  ff::TOutputPlan plan;
  if (!ff::BuildOutputPlan(options, fileName, FInput.get(), plan, errorText)) return false;
  const QFileInfo in(FInputName), out(plan.FileName);
  // canonicalFilePath resolves links and relative parts, but is empty for a missing file. Without
  // the exists() test, an input that is no local file would seem equal to a new output.
  if (out.exists() && in.canonicalFilePath() == out.canonicalFilePath()) {
    errorText = QStringLiteral("The output file '%1' is the input file.").arg(plan.FileName);
    return false;
  }
  if (out.exists() && out.isDir()) {
    errorText = QStringLiteral("The output file '%1' is a folder.").arg(plan.FileName);
    return false;
  }
  FPlan = std::move(plan);
  FHasOutput = true;
  return true;
}

TFFTaskShape TEncodeTask::Shape() const {
  TFFTaskShape shape;
  const int video = FInput ? av_find_best_stream(FInput.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
  if (video < 0 || !FPlan.VideoWanted || !FPlan.VideoCodec) return shape;
  const AVCodecParameters *par = FInput->streams[video]->codecpar;
  shape.InWidth = par->width;
  shape.InHeight = par->height;
  // The plan's size counts only when both sides are set; otherwise the input's size is reported
  // for the output.
  const bool scaled = FPlan.Width > 0 && FPlan.Height > 0;
  shape.OutWidth = scaled ? FPlan.Width : par->width;
  shape.OutHeight = scaled ? FPlan.Height : par->height;
  shape.Encoder = FPlan.VideoCodec->name;
  return shape;
}

int TEncodeTask::MaxPieces() const {
  if (!FHasOutput || !FInput) return 1;
  const bool plainInput = (FInputOptions.StartOffset == NoTime || FInputOptions.StartOffset == 0) &&
                          FInputOptions.ExtOptions.trimmed().isEmpty() && FInputOptions.ProgramId < 0;
  // A hook counts only when the plan asks for it and the owner has a handler for it.
  const bool hooked = (FPlan.VideoInputHook && FOwner->OnVideoInputHook) ||
                      (FPlan.VideoOutputHook && FOwner->OnVideoOutputHook);
  return ff::MaxPieces(FInput.get(), FPlan, plainInput, hooked && !ff::PicturesCountable(FInput.get(), FPlan));
}

int64_t TEncodeTask::TimeToConvert() const { return TTranscoder::TimeToConvert(*this); }

void TEncodeTask::Start(quint64 runId, QThread::Priority priority, int progressIntervalMs, int threads) {
  // These fields are set before the thread starts, because Run reads the run id without a lock.
  FRunId = runId;
  FProgressInterval = progressIntervalMs;
  FThreads = threads;
  FThread.reset(QThread::create([this] {
    ff::ClearVectorState();
    Run();
  }));
  // A refused thread is never started, so the test below finds it neither running nor finished. A
  // very short task may have finished by then, which is no failure.
  if (!ThreadStartRefused()) FThread->start(priority);
  // start() only warns when the system gives no thread (no memory or
  // address space left, the process's thread limit): the task then fails
  // here, and the run goes on without it.
  if (!FThread->isRunning() && !FThread->isFinished()) FailWithoutThread();
}

// VCONV_FAIL_TASK_THREADS=N makes the first N task threads of the process
// fail to start, as the system would refuse them.
bool TEncodeTask::ThreadStartRefused() {
  static std::atomic<int> refusals{qEnvironmentVariableIntValue("VCONV_FAIL_TASK_THREADS")};
  int left = refusals.load();
  // A failed exchange reloads left, so concurrent callers never take the same refusal twice. With
  // N = 2 the calls return true, true, then false.
  while (left > 0 && !refusals.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

// Runs on the thread that called Start and posts the same kind of end as Run, so the owner still
// hears from this task.
void TEncodeTask::FailWithoutThread() {
  TTerminateInfo end;
  end.TaskIndex = FIndex;
  end.HadError = true;
  end.ErrorText = QStringLiteral("cannot start the task's thread: the system has no thread, memory or address space left for it");
  TFFLogger::Post(llError, QStringLiteral("Task %1: %2").arg(FIndex).arg(end.ErrorText));
  FInput.reset();
  FOwner->PostTerminate(FRunId, end);
}

void TEncodeTask::SetPaused(bool paused) {
  {
    std::lock_guard<std::mutex> guard(FPauseLock);
    FPaused = paused;
    // Called under the lock, so that UsePieces cannot detach the set in the meantime.
    if (FPieceSet) FPieceSet->SetPaused(paused);
  }
  FPauseWake.notify_all();
}

void TEncodeTask::RequestStop() {
  {
    std::lock_guard<std::mutex> guard(FPauseLock);
    FStop = true;
    // A stop ends a pause as well.
    FPaused = false;
    if (FPieceSet) FPieceSet->RequestStop();
  }
  FPauseWake.notify_all();
}

void TEncodeTask::Join() {
  // Without a thread, as when Start was never called, there is nothing to wait for.
  if (FThread) FThread->wait();
}

bool TEncodeTask::WaitWhilePaused() {
  std::unique_lock<std::mutex> lock(FPauseLock);
  // Stop is part of the condition, so a paused task wakes for it; the false result tells the
  // caller to end.
  FPauseWake.wait(lock, [this] { return !FPaused || FStop; });
  return !FStop;
}

// The pause and stop of the task reach its pieces from now on.
void TEncodeTask::UsePieces(TPieceSet *pieces) {
  std::lock_guard<std::mutex> guard(FPauseLock);
  FPieceSet = pieces;
  // A pause or stop that came before the set was attached is passed on here.
  if (pieces && FPaused) pieces->SetPaused(true);
  if (pieces && FStop) pieces->RequestStop();
}

// Everything is closed before the end is told, so the output file is complete when the program looks at it.
bool TEncodeTask::Convert(TTerminateInfo &end, TPieceSet *pieces) {
  UsePieces(pieces);
  FPieceReport = nullptr;
  // The task's own transcoder reports as piece 0 of the set.
  if (pieces) FPieceReport = [pieces](int64_t done, bool force) { pieces->Report(0, done, force); };
  TTranscoder transcoder(*this);
  const bool ok = transcoder.Run();
  // Detached before Run destroys the set, so that a later pause or stop does not reach a dangling
  // pointer.
  UsePieces(nullptr);
  FPieceReport = nullptr;
  end.HadError = !ok;
  end.ErrorText = transcoder.ErrorText();
  // A stopped conversion can still be ok: it is then neither an error nor completed, but its
  // output file is named.
  end.Completed = ok && !transcoder.Stopped();
  if (ok) end.OutputFile = transcoder.OutputFile();
  if (end.Completed) end.Incomplete = transcoder.IncompleteText();
  return ok;
}

void TEncodeTask::Run() {
  // The engine's lines of this task name its file.
  const TFFLogger::TSourceScope source(QFileInfo(FInputName).fileName());
  TTerminateInfo end;
  end.TaskIndex = FIndex;
  std::unique_ptr<TPieceSet> pieces = TPieceSet::Start(*this);
  const bool ok = Convert(end, pieces.get());
  // Only a mismatch is worth a second pass; other errors stand, and a stopped task is not started
  // over.
  if (!ok && pieces && pieces->Mismatched() && !FStop) {
    // The pieces did not join into one stream: the task is converted again, whole.
    pieces.reset();
    TFFLogger::Post(llWarning, QStringLiteral("Task %1: %2 It is converted again in one piece.").arg(FIndex).arg(end.ErrorText));
    QString error;
    // The second pass needs an input that reads from the beginning, so the file is opened anew.
    FInput = ff::OpenInput(FInputName, FInputOptions.ForceFormat, nullptr, error, &FStop);
    // Clears the first pass's error, and with it the task index, which has to be set again.
    end = TTerminateInfo();
    end.TaskIndex = FIndex;
    if (FInput) {
      Convert(end, nullptr);
    } else {
      end.HadError = true;
      end.ErrorText = error;
    }
  }
  pieces.reset();
  if (end.HadError) TFFLogger::Post(llError, QStringLiteral("Task %1: %2").arg(FIndex).arg(end.ErrorText));
  FInput.reset();
  FOwner->PostTerminate(FRunId, end);
}
