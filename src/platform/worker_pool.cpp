#include "platform/worker_pool.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/signals.h"

namespace platform {

namespace {
constexpr int kFinishedCheckMilliseconds = 10;
}  // namespace

WorkerPool::WorkerPool(std::size_t workers) {
  if (::pipe2(finishedPipe_, O_NONBLOCK | O_CLOEXEC) != 0) finishedPipe_[0] = finishedPipe_[1] = -1;
  // The threads start with every signal blocked and keep that mask.
  sigset_t all, kept;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &kept);
  for (std::size_t worker = 0; worker < workers; ++worker) threads_.emplace_back(&WorkerPool::Work, this, worker);
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

WorkerPool::~WorkerPool() {
  Stop();
  for (int fd : finishedPipe_)
    if (fd >= 0) ::close(fd);
}

void WorkerPool::Submit(std::size_t ticket, Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    jobs_.emplace_back(ticket, std::move(job));
  }
  queued_.notify_one();
}

std::vector<std::size_t> WorkerPool::TakeFinished(int timeoutMilliseconds) {
  std::vector<std::size_t> tickets;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tickets.swap(finished_);
  }
  if (!tickets.empty()) return tickets;
  pollfd wakes[] = {{finishedPipe_[0], POLLIN, 0}, {WakeDescriptor(), POLLIN, 0}};
  // Without the pipe (no descriptor was free) the finished jobs are looked for
  // every few milliseconds.
  if (finishedPipe_[0] < 0 && (timeoutMilliseconds < 0 || timeoutMilliseconds > kFinishedCheckMilliseconds))
    timeoutMilliseconds = kFinishedCheckMilliseconds;
  ::poll(wakes, 2, timeoutMilliseconds);
  char bytes[256];
  while (finishedPipe_[0] >= 0 && ::read(finishedPipe_[0], bytes, sizeof bytes) > 0) {
  }
  DrainWakes();
  std::lock_guard<std::mutex> lock(mutex_);
  tickets.swap(finished_);
  return tickets;
}

void WorkerPool::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  queued_.notify_all();
  // A worker that ends the run itself (out of memory) does not wait for itself.
  for (std::thread& thread : threads_)
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}

void WorkerPool::Work(std::size_t worker) {
  for (;;) {
    std::pair<std::size_t, Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job.second(worker);
    ReportFinished(job.first);
  }
}

void WorkerPool::ReportFinished(std::size_t ticket) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(ticket);
  }
  const char byte = 0;
  if (finishedPipe_[1] >= 0 && ::write(finishedPipe_[1], &byte, 1) < 0) {
    // the pipe is full: the waiting thread has wakes enough
  }
}

}  // namespace platform
