#pragma once
// Admission of conversion tasks against a budget of memory and cores: tasks
// ask in order and start, strictly in that order, while the running ones
// leave room; the rest wait and start as others end. A task alone always
// starts, however large. One task runs a core, or a few more than the cores
// when the batch is only that much larger (ffbudget::TasksAtOnce). Each
// task is given its thread count (and its pieces) when it starts, from the
// cores and the tasks that run alongside it; a task of the batch's tail,
// started after others ended, counts only the tasks that will outlive the
// running ones, so the cores they leave go to its threads or pieces.
//
// One admission serves the whole process by default (Shared), so that every
// encoder of the process draws from the same memory; an encoder may be given
// one of its own (tests, benchmarks). All members are called on one thread,
// the thread of the encoders (the user-interface thread); the callbacks run
// inside Admit, Hold and Drop.
#include "FFBudget.h"

#include <cstdint>
#include <functional>
#include <vector>

class TFFAdmission {
 public:
  // Bytes the task holds when its decoder and encoder run with these threads (>= 1).
  using TEstimate = std::function<int64_t(int decoderThreads, int encoderThreads)>;
  // The task starts; threads: its share (ffbudget::DecoderThreads and
  // EncoderThreads split it), 0 the libraries' choice.
  using TStart = std::function<void(int threads)>;

  // measureAtStart: the budget is measured anew whenever a task asks while
  // nothing runs or waits (the start of a run); else `budget` stays.
  explicit TFFAdmission(const TFFBudget &budget, bool measureAtStart = false);
  // The process's admission, measured where it runs.
  static TFFAdmission &Shared();

  // Queues a task of `owner` behind every earlier one; it starts no sooner
  // than the next Admit. Returns its ticket (never 0). maxPieces: how many
  // pieces the task could be converted in side by side when cores are idle.
  uint64_t Ask(const void *owner, TEstimate estimate, TStart start, int maxPieces = 1);
  // The pieces a running task was given (1 for a waiting or unknown one);
  // its memory counts every piece, and its threads are each piece's share.
  int Pieces(uint64_t ticket) const;
  // Starts waiting tasks in order while they fit.
  void Admit();
  // Forgets a task, waiting or running (it ended); its room goes to the next ones.
  void Drop(uint64_t ticket);
  // Tasks of a held owner do not start (a paused run); they keep their place.
  void Hold(const void *owner, bool held);
  // A caller that hands over tasks one at a time says how many more will
  // follow soon, so that the first ones do not take every core, and how many
  // will follow later, as running ones end, so that the batch's tail is
  // known; 0 clears both.
  void ExpectMore(int tasks, int later = 0);

  bool IsWaiting(uint64_t ticket) const;
  int Running() const { return int(FRunning.size()); }
  int Waiting() const { return int(FWaiting.size()); }
  int64_t MemoryInUse() const;
  TFFBudget Budget() const { return FBudget; }

 private:
  struct TEntry {
    uint64_t Ticket = 0;
    const void *Owner = nullptr;
    TEstimate Estimate;
    TStart Start;
    int64_t Bytes = 0;  // while running
    int MaxPieces = 1, Pieces = 1;
    bool Tail = false;  // started after others of its batch ended
  };
  struct TShare {
    int Sharing = 1;  // tasks (pieces) sharing the cores with it, itself included
    int Others = 0;   // of them the others, for its pieces
    bool Tail = false;
  };
  struct TStartPlan {
    int Threads = 0, Pieces = 1;
    int64_t Bytes = 0;
    bool Tail = false;
  };
  bool IsHeld(const void *owner) const;
  int RunningPieces() const;
  int TailPieces() const;
  bool Fits(int64_t bytes) const;
  int64_t BytesWith(const TEntry &entry, int share) const;
  TShare ShareFor(const TEntry &entry, int behind) const;
  TStartPlan PlanStart(const TEntry &entry, int behind) const;
  bool MayStart(const TStartPlan &plan, int waitingFree) const;

  TFFBudget FBudget;
  bool FMeasureAtStart;
  uint64_t FNextTicket = 1;
  std::vector<TEntry> FWaiting;   // in the order of asking
  std::vector<TEntry> FRunning;
  std::vector<const void *> FHeld;
  int FExpected = 0, FLater = 0;
  int FEnded = 0;  // running tasks of this batch that ended
  bool FAdmitting = false;
};
