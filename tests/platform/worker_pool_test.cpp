#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Every ticket, reported finished once.
std::vector<std::size_t> CollectAll(platform::WorkerPool& pool, std::size_t count) {
  std::vector<std::size_t> finished;
  while (finished.size() < count)
    for (std::size_t ticket : pool.TakeFinished(-1)) finished.push_back(ticket);
  std::sort(finished.begin(), finished.end());
  return finished;
}

TEST(WorkerPool, RunsEveryJobOnceAndReportsItsTicket) {
  platform::WorkerPool pool(4);
  EXPECT_EQ(pool.Workers(), 4u);
  constexpr std::size_t kJobs = 200;
  std::vector<int> results(kJobs, 0);
  std::vector<std::size_t> workerOf(kJobs, 99);
  for (std::size_t i = 0; i < kJobs; ++i)
    pool.Submit(i, [&results, &workerOf, i](std::size_t worker) {
      results[i] += static_cast<int>(i) * 2;
      workerOf[i] = worker;
    });
  std::vector<std::size_t> expected(kJobs);
  for (std::size_t i = 0; i < kJobs; ++i) expected[i] = i;
  EXPECT_EQ(CollectAll(pool, kJobs), expected);
  // The results are there once the ticket is reported.
  for (std::size_t i = 0; i < kJobs; ++i) {
    EXPECT_EQ(results[i], static_cast<int>(i) * 2) << i;
    EXPECT_LT(workerOf[i], 4u) << i;
  }
  EXPECT_TRUE(pool.TakeFinished(0).empty());
}

TEST(WorkerPool, JobsRunAtTheSameTime) {
  // Each of four jobs waits until all four have started: with fewer than four
  // running at once they would wait for ever (the guard gives up after a while
  // and the test fails).
  platform::WorkerPool pool(4);
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  std::atomic<int> metAll{0};
  for (std::size_t i = 0; i < 4; ++i)
    pool.Submit(i, [&](std::size_t) {
      std::unique_lock<std::mutex> lock(mutex);
      ++started;
      changed.notify_all();
      if (changed.wait_for(lock, std::chrono::seconds(30), [&] { return started == 4; })) ++metAll;
    });
  CollectAll(pool, 4);
  EXPECT_EQ(metAll, 4);
}

TEST(WorkerPool, WorkersBlockEverySignal) {
  platform::WorkerPool pool(2);
  std::atomic<bool> interruptBlocked{false}, terminateBlocked{false}, childBlocked{false};
  pool.Submit(0, [&](std::size_t) {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    interruptBlocked = sigismember(&mask, SIGINT) == 1;
    terminateBlocked = sigismember(&mask, SIGTERM) == 1;
    childBlocked = sigismember(&mask, SIGCHLD) == 1;
  });
  CollectAll(pool, 1);
  EXPECT_TRUE(interruptBlocked);
  EXPECT_TRUE(terminateBlocked);
  EXPECT_TRUE(childBlocked);
  // The thread that made the pool keeps its own mask.
  sigset_t mine;
  pthread_sigmask(SIG_SETMASK, nullptr, &mine);
  EXPECT_EQ(sigismember(&mine, SIGINT), 0);
}

TEST(WorkerPool, StopDropsTheJobsNotStartedAndWaitsForTheRunningOnes) {
  platform::WorkerPool pool(1);
  std::mutex mutex;
  std::condition_variable changed;
  bool firstStarted = false;
  std::atomic<bool> firstDone{false}, secondRan{false};
  pool.Submit(0, [&](std::size_t) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      firstStarted = true;
    }
    changed.notify_all();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    firstDone = true;
  });
  pool.Submit(1, [&](std::size_t) { secondRan = true; });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return firstStarted; });
  }
  pool.Stop();
  EXPECT_TRUE(firstDone);
  EXPECT_FALSE(secondRan);
  pool.Stop();  // a second time: nothing
  pool.Submit(2, [&](std::size_t) { secondRan = true; });
  EXPECT_TRUE(pool.TakeFinished(0).size() <= 1u);
  EXPECT_FALSE(secondRan);
}

// With no descriptor to spare for its wake pipe, the pool still lets the
// waiting thread see a finished job.
TEST(WorkerPoolDeathTest, WithoutItsWakePipeAFinishedJobIsStillSeen) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers test memory through a pipe of their own, which the limit refuses";
#else
  EXPECT_EXIT(
      {
        alarm(10);  // a wait that never ends fails the test instead of holding it
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        const int next = dup(0);  // the lowest free descriptor: from it on, none can be opened
        close(next);
        files.rlim_cur = static_cast<rlim_t>(next);
        setrlimit(RLIMIT_NOFILE, &files);
        platform::WorkerPool pool(1);
        pool.Submit(7, [](std::size_t) { usleep(200000); });  // finishes while the main thread waits
        std::vector<std::size_t> finished;
        while (finished.empty()) finished = pool.TakeFinished(-1);
        _exit(finished == std::vector<std::size_t>{7} ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
