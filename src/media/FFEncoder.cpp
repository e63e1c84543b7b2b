#include "FFEncoder.h"

#include "FFLibraries.h"

class TEncodeTask {};

TFFEncoder::TFFEncoder(QObject *parent) : QObject(parent) {}
TFFEncoder::~TFFEncoder() = default;
bool TFFEncoder::LoadLibraries(const QString &folder) { return FFLibraries::Load(folder, FLastError); }
bool TFFEncoder::LibrariesLoaded() const { return FFLibraries::Loaded(); }
int TFFEncoder::AddTask(const QString &, const TInputOptions &) {
  Fail(QStringLiteral("Not implemented yet."));
  return -1;
}
bool TFFEncoder::SetOutputFile(int, const QString &, const TOutputOptions &) { return Fail("Not implemented yet."); }
void TFFEncoder::RemoveTask(int) {}
int TFFEncoder::TaskCount() const { return int(FTasks.size()); }
void TFFEncoder::StartTask(int) {}
void TFFEncoder::Pause() {}
void TFFEncoder::Resume() {}
bool TFFEncoder::Paused() const { return FPaused; }
void TFFEncoder::Stop(bool) {}
void TFFEncoder::ClearTasks() {}
bool TFFEncoder::Working() const { return FWorking; }
QString TFFEncoder::LastErrorText() const { return FLastError; }
QThread::Priority TFFEncoder::ThreadPriority() const { return FPriority; }
void TFFEncoder::SetThreadPriority(QThread::Priority p) { FPriority = p; }
int TFFEncoder::ProgressInterval() const { return FProgressInterval; }
void TFFEncoder::SetProgressInterval(int ms) { FProgressInterval = ms; }
void TFFEncoder::PostProgress(quint64, const TProgressInfo &) {}
void TFFEncoder::PostTerminate(quint64, const TTerminateInfo &) {}
void TFFEncoder::DeliverTerminate(quint64, const TTerminateInfo &) {}
void TFFEncoder::PostAllDone(quint64) {}
void TFFEncoder::JoinAll() {}
bool TFFEncoder::Fail(const QString &text) {
  FLastError = text;
  return false;
}
