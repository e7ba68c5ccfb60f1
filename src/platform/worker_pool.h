#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// Threads that run jobs beside the main thread. Every signal is blocked in
// them, so Ctrl-C, SIGTERM, SIGHUP and a child's end reach the main thread
// alone; a job touches only what is its own and hands its result back through
// memory the main thread reads once the job is reported finished.
class WorkerPool {
 public:
  // worker: the number of the worker that runs it, 0 to Workers() - 1.
  using Job = std::function<void(std::size_t worker)>;

  explicit WorkerPool(std::size_t workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::size_t Workers() const { return threads_.size(); }

  // Queues a job; the first idle worker runs it.
  void Submit(std::size_t ticket, Job job);

  // The tickets of the jobs finished since the last call. When there is none,
  // waits until one finishes, a break signal arrives or `timeoutMilliseconds`
  // pass (-1: no limit); the result may be empty then.
  std::vector<std::size_t> TakeFinished(int timeoutMilliseconds);

  // Readable when a job has finished, for a wait on more than the workers; -1
  // when there is none (then look every few milliseconds).
  int FinishedDescriptor() const { return finishedPipe_[0]; }

  // Drops the jobs not yet started, waits for the running ones and ends the
  // threads. Nothing happens the second time.
  void Stop();

 private:
  void Work(std::size_t worker);
  void ReportFinished(std::size_t ticket);

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::pair<std::size_t, Job>> jobs_;
  std::vector<std::size_t> finished_;
  bool stopping_ = false;
  int finishedPipe_[2] = {-1, -1};  // a byte for every finished job wakes the waiting thread; -1: none
  std::vector<std::thread> threads_;
};

}  // namespace platform
