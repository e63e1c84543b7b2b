#include "FFAdmission.h"

#include <algorithm>

TFFAdmission::TFFAdmission(const TFFBudget &budget, bool measureAtStart)
    : FBudget(budget), FMeasureAtStart(measureAtStart) {}

TFFAdmission &TFFAdmission::Shared() {
  static TFFAdmission *shared = new TFFAdmission(TFFBudget{}, true);  // lives as long as the process
  return *shared;
}

uint64_t TFFAdmission::Ask(const void *owner, TEstimate estimate, TStart start, int maxPieces) {
  if (FMeasureAtStart && FRunning.empty() && FWaiting.empty()) FBudget = ffbudget::Measure();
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

// How many tasks will run together once this one starts: those running and
// those free to start, as far as the cores and the memory left allow.
int TFFAdmission::ThreadsFor(const TEntry &entry, int waitingFree) const {
  if (FBudget.Cores <= 0) return 0;
  int sharing = std::min(RunningPieces() + waitingFree + FExpected, FBudget.Cores);
  if (FBudget.MemoryBytes > 0) {
    const int64_t one = std::max<int64_t>(1, entry.Estimate(1, 1));
    const int64_t left = std::max<int64_t>(0, FBudget.MemoryBytes - MemoryInUse());
    sharing = std::min<int64_t>(sharing, RunningPieces() + std::max<int64_t>(1, left / one));
  }
  return ffbudget::ThreadsPerTask(FBudget.Cores, sharing);
}

void TFFAdmission::Admit() {
  if (FAdmitting) return;
  FAdmitting = true;
  for (;;) {
    const auto next = std::find_if(FWaiting.begin(), FWaiting.end(), [this](const TEntry &e) { return !IsHeld(e.Owner); });
    if (next == FWaiting.end()) break;
    const int waitingFree = int(std::count_if(FWaiting.begin(), FWaiting.end(), [this](const TEntry &e) { return !IsHeld(e.Owner); }));
    int threads = ThreadsFor(*next, waitingFree);
    auto bytesWith = [&](int share) {
      const int auto_ = ffbudget::LibraryThreads(FBudget.Cores);
      return next->Estimate(share > 0 ? ffbudget::DecoderThreads(share) : auto_,
                            share > 0 ? ffbudget::EncoderThreads(share) : auto_);
    };
    // Cores the others leave idle go to this task's pieces.
    const int others = RunningPieces() + waitingFree - 1 + FExpected;
    int pieces = ffbudget::PiecesPerTask(FBudget.Cores, others, next->MaxPieces);
    if (FBudget.Tasks > 0) pieces = std::max(1, std::min(pieces, FBudget.Tasks - others));  // each piece opens its files
    for (; pieces > 1; --pieces) {
      const int share = ffbudget::ThreadsPerTask(FBudget.Cores, others + pieces);
      if (Fits(bytesWith(share) * pieces)) {
        threads = share;
        break;
      }
    }
    int64_t bytes = bytesWith(threads) * pieces;
    if (!FRunning.empty()) {
      if (FBudget.Cores > 0 && RunningPieces() >= FBudget.Cores) break;
      if (FBudget.Tasks > 0 && RunningPieces() >= FBudget.Tasks) break;   // no file handles left for another
      if (!Fits(bytes) && threads != 1) bytes = bytesWith(threads = 1);
      if (!Fits(bytes)) break;  // it waits for room; later ones wait behind it
    }
    TEntry entry = std::move(*next);
    FWaiting.erase(next);
    entry.Bytes = bytes;
    entry.Pieces = pieces;
    const TStart start = entry.Start;
    FRunning.push_back(std::move(entry));
    if (start) start(threads);
  }
  FAdmitting = false;
}

void TFFAdmission::Drop(uint64_t ticket) {
  auto match = [ticket](const TEntry &e) { return e.Ticket == ticket; };
  FWaiting.erase(std::remove_if(FWaiting.begin(), FWaiting.end(), match), FWaiting.end());
  FRunning.erase(std::remove_if(FRunning.begin(), FRunning.end(), match), FRunning.end());
  Admit();  // also when a waiting one blocked those behind it
}

void TFFAdmission::Hold(const void *owner, bool held) {
  FHeld.erase(std::remove(FHeld.begin(), FHeld.end(), owner), FHeld.end());
  if (held) FHeld.push_back(owner);
  else Admit();
}

void TFFAdmission::ExpectMore(int tasks) { FExpected = std::max(0, tasks); }

// A task in pieces takes the cores of as many tasks.
int TFFAdmission::RunningPieces() const {
  int pieces = 0;
  for (const TEntry &entry : FRunning) pieces += entry.Pieces;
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
