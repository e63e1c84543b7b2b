/*
 * Runs jobs one by one on a single thread behind a bounded queue. Push and Run meet under FLock,
 * and FChanged signals both room in the queue and new work. The first exception ends the loop and
 * is kept until Finish has joined the thread and rethrows it.
 */
#include "FFStreamWorker.h"

#include "FFLogger.h"
#include "FFThreadStart.h"

#include <utility>

// With a capacity of 0, Push would wait for room that never comes, so it becomes 1.
TStreamWorker::TStreamWorker(size_t capacity) : FCapacity(capacity ? capacity : 1) {
  // A new thread takes the scheduling priority of the task's thread.
  FThread = std::thread([this, source = TFFLogger::ThreadSource()] {
    ff::ClearVectorState();
    const TFFLogger::TSourceScope named(source);
    Run();
  });
}

TStreamWorker::~TStreamWorker() { Stop(true); }

bool TStreamWorker::Push(TJob job) {
  std::unique_lock<std::mutex> lock(FLock);
  FChanged.wait(lock, [this] { return FQueue.size() < FCapacity || FDone; });
  if (FDone) return false;
  FQueue.push_back(std::move(job));
  lock.unlock();
  FChanged.notify_all();
  return true;
}

void TStreamWorker::Close() {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FClosed = true;
  }
  FChanged.notify_all();
}

void TStreamWorker::Finish() {
  Stop(false);
  // Read without the lock because the thread has been joined; the exchange keeps a second Finish
  // from throwing the same error again.
  if (FError) std::rethrow_exception(std::exchange(FError, nullptr));
}

// Dropping affects only waiting jobs: one already running is still waited for.
void TStreamWorker::Stop(bool dropQueued) {
  if (dropQueued) {
    std::lock_guard<std::mutex> guard(FLock);
    FQueue.clear();
  }
  Close();
  if (FThread.joinable()) FThread.join();
}

void TStreamWorker::Run() {
  std::exception_ptr error;
  for (;;) {
    TJob job;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FChanged.wait(lock, [this] { return !FQueue.empty() || FClosed; });
      // An empty queue here means FClosed is set, so jobs queued before Close still run.
      if (FQueue.empty()) break;
      job = std::move(FQueue.front());
      FQueue.pop_front();
    }
    FChanged.notify_all();
    // Run outside the lock, so that Push can fill the queue meanwhile.
    try {
      job();
    } catch (...) {
      error = std::current_exception();
      break;
    }
  }
  std::lock_guard<std::mutex> guard(FLock);
  FError = error;
  // Also releases a Push still waiting for room, which then returns false.
  FDone = true;
  FQueue.clear();  // jobs own their packets and frames: freed here, on the worker
  FChanged.notify_all();
}
