#pragma once
// A stage of a task's work on a thread of its own. The task's thread reads
// the input and decodes the picture; a sound stream is decoded and encoded
// on a worker, and the picture is encoded and written on another, so
// reading, decoding and encoding overlap instead of waiting for each other.
//
// A worker runs its jobs one after another in the order they were handed
// over. The queue is short, so a worker never runs far from the reading
// (the muxer's interleaving stays as without it), and a pause or a stop
// reaches it within a few jobs.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TStreamWorker {
 public:
  using TJob = std::function<void()>;

  explicit TStreamWorker(size_t capacity);
  ~TStreamWorker();  // drops what is queued and waits for the thread

  // Waits while the queue is full. False once a job has thrown: the jobs
  // after it are not run, and Finish throws its error.
  bool Push(TJob job);
  // No more jobs come: the worker runs what is queued and leaves.
  void Close();
  // Close, wait for the worker, and throw the error of the job that failed.
  void Finish();

 private:
  void Run();
  void Stop(bool dropQueued);

  const size_t FCapacity;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TJob> FQueue;
  bool FClosed = false;  // no more jobs come
  bool FDone = false;    // the thread has left its loop
  std::exception_ptr FError;
  std::thread FThread;
};
