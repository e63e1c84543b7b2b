#include "FFAdmission.h"

#include <algorithm>

TFFAdmission::TFFAdmission(const TFFBudget &budget, bool measureAtStart)
    : FBudget(budget), FMeasureAtStart(measureAtStart) {}

TFFAdmission &TFFAdmission::Shared() {
  static TFFAdmission *shared = new TFFAdmission(TFFBudget{}, true);  // lives as long as the process
  return *shared;
}

uint64_t TFFAdmission::Ask(const void *owner, TEstimate estimate, TStart start, int maxPieces) {
  if (FRunning.empty() && FWaiting.empty()) {  // a new batch
    if (FMeasureAtStart) FBudget = ffbudget::Measure();
    FEnded = 0;
  }
  TEntry entry;
  entry.Ticket = FNextTicket++;
  entry.Owner = owner;
  entry.Estimate = std::move(estimate);
  entry.Start = std::move(start);
  entry.MaxPieces = std::max(1, maxPieces);
  FWaiting.push_back(std::move(entry));
  return FWaiting.back().Ticket;
}

bool TFFAdmission::IsHeld(const void *owner) const {
  return std::find(FHeld.begin(), FHeld.end(), owner) != FHeld.end();
}

int64_t TFFAdmission::MemoryInUse() const {
  int64_t bytes = 0;
  for (const TEntry &entry : FRunning) bytes += entry.Bytes;
  return bytes;
}

bool TFFAdmission::Fits(int64_t bytes) const {
  return FBudget.MemoryBytes <= 0 || MemoryInUse() + bytes <= FBudget.MemoryBytes;
}

// The tasks that share the cores with this one for most of its life: the
// running ones and those still to start after it (`behind`), as many as the
// cores and the memory left allow. A task of the batch's tail, started after
// others ended, outlives the tasks started before it: it shares the cores
// only with the tail's other tasks and those behind it, and takes up the
// cores the earlier ones leave idle with more threads or pieces.
TFFAdmission::TShare TFFAdmission::ShareFor(const TEntry &entry, int behind) const {
  TShare share;
  const int together = std::min(RunningPieces() + 1 + behind, std::max(1, FBudget.Cores));
  const int inTail = TailPieces() + 1 + behind + FLater;
  share.Tail = FEnded > 0 && inTail < together;
  share.Sharing = share.Tail ? inTail : together;
  share.Others = (share.Tail ? TailPieces() : RunningPieces()) + behind;
  if (FBudget.MemoryBytes > 0) {
    const int64_t one = std::max<int64_t>(1, entry.Estimate(1, 1));
    const int64_t left = std::max<int64_t>(0, FBudget.MemoryBytes - MemoryInUse());
    share.Sharing = int(std::min<int64_t>(share.Sharing, share.Others - behind + std::max<int64_t>(1, left / one)));
  }
  return share;
}

int64_t TFFAdmission::BytesWith(const TEntry &entry, int share) const {
  const int libraries = ffbudget::LibraryThreads(FBudget.Cores);
  return entry.Estimate(share > 0 ? ffbudget::DecoderThreads(share) : libraries,
                        share > 0 ? ffbudget::EncoderThreads(share) : libraries);
}

// Threads, pieces and memory of a task about to start with `behind` tasks
// still to start after it.
TFFAdmission::TStartPlan TFFAdmission::PlanStart(const TEntry &entry, int behind) const {
  const TShare share = ShareFor(entry, behind);
  TStartPlan plan;
  plan.Tail = share.Tail;
  plan.Threads = FBudget.Cores > 0 ? ffbudget::ThreadsPerTask(FBudget.Cores, share.Sharing) : 0;
  // Cores the others leave idle go to this task's pieces.
  int pieces = ffbudget::PiecesPerTask(FBudget.Cores, share.Others, entry.MaxPieces);
  if (FBudget.Tasks > 0) pieces = std::max(1, std::min(pieces, FBudget.Tasks - share.Others));  // each piece opens its files
  for (; pieces > 1; --pieces) {
    const int each = ffbudget::ThreadsPerTask(FBudget.Cores, share.Others + pieces);
    if (Fits(BytesWith(entry, each) * pieces)) {
      plan.Threads = each;
      break;
    }
  }
  plan.Pieces = pieces;
  plan.Bytes = BytesWith(entry, plan.Threads) * pieces;
  // Beside running tasks a share that does not fit falls back to that of a
  // task among all, then to one thread, rather than wait.
  if (plan.Pieces == 1 && !FRunning.empty() && !Fits(plan.Bytes)) {
    const int among = ffbudget::ThreadsPerTask(FBudget.Cores, std::min(RunningPieces() + 1 + behind, FBudget.Cores));
    for (int threads : {among, 1}) {
      if (threads == 0 || (plan.Threads != 0 && threads >= plan.Threads)) continue;
      plan.Threads = threads;
      plan.Bytes = BytesWith(entry, threads);
      if (Fits(plan.Bytes)) break;
    }
  }
  return plan;
}

// Whether a task may start beside the running ones: cores (a few over them
// for a batch only a little larger), open files and memory left.
bool TFFAdmission::MayStart(const TStartPlan &plan, int waitingFree) const {
  if (FRunning.empty()) return true;  // a task alone always starts
  const int running = RunningPieces();
  const int batch = running + waitingFree + FExpected + FLater;
  if (FBudget.Cores > 0 && running >= ffbudget::TasksAtOnce(FBudget.Cores, batch)) return false;
  if (FBudget.Tasks > 0 && running >= FBudget.Tasks) return false;  // no file handles left for another
  return Fits(plan.Bytes);  // else it waits for room; later ones wait behind it
}

void TFFAdmission::Admit() {
  if (FAdmitting) return;
  FAdmitting = true;
  for (;;) {
    const auto next = std::find_if(FWaiting.begin(), FWaiting.end(), [this](const TEntry &e) { return !IsHeld(e.Owner); });
    if (next == FWaiting.end()) break;
    const int waitingFree = int(std::count_if(FWaiting.begin(), FWaiting.end(), [this](const TEntry &e) { return !IsHeld(e.Owner); }));
    const TStartPlan plan = PlanStart(*next, waitingFree - 1 + FExpected);
    if (!MayStart(plan, waitingFree)) break;
    TEntry entry = std::move(*next);
    FWaiting.erase(next);
    entry.Bytes = plan.Bytes;
    entry.Pieces = plan.Pieces;
    entry.Tail = plan.Tail;
    const TStart start = entry.Start;
    FRunning.push_back(std::move(entry));
    if (start) start(plan.Threads);
  }
  FAdmitting = false;
}

void TFFAdmission::Drop(uint64_t ticket) {
  auto match = [ticket](const TEntry &e) { return e.Ticket == ticket; };
  if (std::any_of(FRunning.begin(), FRunning.end(), match)) ++FEnded;
  FWaiting.erase(std::remove_if(FWaiting.begin(), FWaiting.end(), match), FWaiting.end());
  FRunning.erase(std::remove_if(FRunning.begin(), FRunning.end(), match), FRunning.end());
  Admit();  // also when a waiting one blocked those behind it
}

void TFFAdmission::Hold(const void *owner, bool held) {
  FHeld.erase(std::remove(FHeld.begin(), FHeld.end(), owner), FHeld.end());
  if (held) FHeld.push_back(owner);
  else Admit();
}

void TFFAdmission::ExpectMore(int tasks, int later) {
  FExpected = std::max(0, tasks);
  FLater = FExpected > 0 || later > 0 ? std::max(0, later) : 0;
}

// A task in pieces takes the cores of as many tasks.
int TFFAdmission::RunningPieces() const {
  int pieces = 0;
  for (const TEntry &entry : FRunning) pieces += entry.Pieces;
  return pieces;
}

int TFFAdmission::TailPieces() const {
  int pieces = 0;
  for (const TEntry &entry : FRunning)
    if (entry.Tail) pieces += entry.Pieces;
  return pieces;
}

int TFFAdmission::Pieces(uint64_t ticket) const {
  for (const TEntry &entry : FRunning)
    if (entry.Ticket == ticket) return entry.Pieces;
  return 1;
}

bool TFFAdmission::IsWaiting(uint64_t ticket) const {
  return std::any_of(FWaiting.begin(), FWaiting.end(), [ticket](const TEntry &e) { return e.Ticket == ticket; });
}
