#include "platform/child_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/signals.h"

extern char** environ;

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;

constexpr const char* kNullDevice = "/dev/null";
constexpr std::chrono::milliseconds kGrace{1000};
constexpr int kEndCheckMilliseconds = 10;
constexpr std::chrono::milliseconds kEndCheck{kEndCheckMilliseconds};

// Spawn attributes: a process group of its own; SIGINT, SIGPIPE and SIGXFSZ, which
// this program handles or ignores, back to their default (SIGINT only when the
// program was not started with it ignored); no signal blocked. The error of
// the step that failed, with nothing left to destroy, or 0.
int PrepareAttributes(posix_spawnattr_t& attributes) {
  if (int error = posix_spawnattr_init(&attributes)) return error;
  sigset_t defaults, mask;
  sigemptyset(&defaults);
  if (InterruptHandled()) sigaddset(&defaults, SIGINT);  // else the child ignores it too
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigemptyset(&mask);
  int error = posix_spawnattr_setsigdefault(&attributes, &defaults);
  if (!error) error = posix_spawnattr_setsigmask(&attributes, &mask);
  if (!error) error = posix_spawnattr_setpgroup(&attributes, 0);
  if (!error)
    error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                      POSIX_SPAWN_SETPGROUP);
  if (error) posix_spawnattr_destroy(&attributes);
  return error;
}

// The child's standard streams and directory; the same failure rule as for the
// attributes.
int PrepareActions(posix_spawn_file_actions_t& actions, const ProgramCall& call) {
  if (int error = posix_spawn_file_actions_init(&actions)) return error;
  int error = 0;
  if (call.Streams == ChildStreams::Discarded) {
    error = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, kNullDevice, O_RDONLY, 0);
    if (!error) error = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kNullDevice, O_WRONLY, 0);
    if (!error) error = posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, kNullDevice, O_WRONLY, 0);
  }
  if (!error && !call.Directory.empty())
    error = posix_spawn_file_actions_addchdir_np(&actions, call.Directory.c_str());
  if (error) posix_spawn_file_actions_destroy(&actions);
  return error;
}

// The program followed by its arguments, as posix_spawn takes them; `words`
// holds the text the pointers point into.
std::vector<char*> ArgumentVector(const ProgramCall& call, std::vector<std::string>& words) {
  words = call.Arguments;
  words.insert(words.begin(), call.Program);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  return argv;
}

// A start that failed with `error`, which errno then holds for the caller.
ChildEnd StartFailure(int error) {
  errno = error;
  return ChildEnd::StartFailed;
}

int MillisecondsUntil(Clock::time_point moment) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left) + 1;
}

// True once the child has ended (it is left unreaped); false when
// `milliseconds` passed first (-1: no limit). `childEnd` is the child's pidfd,
// readable once it has ended; without one (an old kernel) the end is looked
// for every few milliseconds.
bool AwaitEnd(pid_t child, int childEnd, int milliseconds) {
  const bool limited = milliseconds >= 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limited ? milliseconds : 0);
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
      return true;
    if (limited && Clock::now() >= deadline) return false;
    int wait = limited ? MillisecondsUntil(deadline) : -1;
    if (childEnd < 0) wait = wait < 0 ? kEndCheckMilliseconds : std::min(wait, kEndCheckMilliseconds);
    pollfd end{childEnd, POLLIN, 0};
    ::poll(childEnd < 0 ? nullptr : &end, childEnd < 0 ? 0 : 1, wait);
  }
}

// Ends the group whose leader is `child` (not yet reaped, so the group's
// number is still its own): SIGTERM, SIGKILL after the grace at the latest.
void EndGroup(pid_t child, int childEnd) {
  ::kill(-child, SIGTERM);
  ::kill(-child, SIGCONT);  // a stopped child would not see SIGTERM
  AwaitEnd(child, childEnd, static_cast<int>(kGrace.count()));
  ::kill(-child, SIGKILL);
}
}  // namespace

void RunningChildren::Reset(std::size_t slots) {
  std::lock_guard<std::mutex> lock(mutex_);
  groups_.assign(slots, 0);
  servers_.assign(slots, false);
  ended_ = false;
}

void RunningChildren::ReapServers() {
  for (std::size_t slot = 0; slot < groups_.size(); ++slot) {
    if (!servers_[slot] || groups_[slot] <= 0) continue;
    int status = 0;
    if (::waitpid(groups_[slot], &status, WNOHANG) == groups_[slot] || errno == ECHILD) groups_[slot] = 0;
  }
}

bool RunningChildren::NoneRunning() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int group : groups_)
    if (group > 0) return false;
  return true;
}

void RunningChildren::EndAll() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    for (int group : groups_)
      if (group > 0) {
        ::kill(-group, SIGTERM);
        ::kill(-group, SIGCONT);
      }
  }
  const Clock::time_point deadline = Clock::now() + kGrace;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ReapServers();
    }
    if (NoneRunning() || Clock::now() >= deadline) break;
    std::this_thread::sleep_for(kEndCheck);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  for (int group : groups_)
    if (group > 0) ::kill(-group, SIGKILL);
}

ChildEnd RunProgram(const ProgramCall& call, RunningChildren& running, std::size_t slot, int* exitStatus) {
  if (exitStatus) *exitStatus = -1;
  if (call.Program.empty()) return ChildEnd::NotStarted;
  {
    std::lock_guard<std::mutex> lock(running.mutex_);
    if (running.ended_) return ChildEnd::NotStarted;
  }
  std::vector<std::string> words;
  std::vector<char*> argv = ArgumentVector(call, words);

  posix_spawnattr_t attributes;
  if (int error = PrepareAttributes(attributes)) return StartFailure(error);
  posix_spawn_file_actions_t actions;
  if (int error = PrepareActions(actions, call)) {
    posix_spawnattr_destroy(&attributes);
    return StartFailure(error);
  }
  pid_t child = 0;
  const int spawnError = posix_spawn(&child, call.Program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawnError) return StartFailure(spawnError);

  bool endedMeanwhile;
  {
    std::lock_guard<std::mutex> lock(running.mutex_);
    running.groups_[slot] = child;
    endedMeanwhile = running.ended_;  // EndAll came between the check and the start
  }
  if (endedMeanwhile) ::kill(-child, SIGKILL);
  const int childEnd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  ChildEnd end = ChildEnd::Ended;
  if (!AwaitEnd(child, childEnd, call.TimeLimitSeconds > 0 ? call.TimeLimitSeconds * 1000 : -1)) {
    EndGroup(child, childEnd);
    end = ChildEnd::TimedOut;
  }
  int status = 0;
  {
    // What is left of the group goes with its leader; then the leader is
    // reaped and forgotten in one step, so that EndAll never signals a group
    // number that another process may have taken.
    std::lock_guard<std::mutex> lock(running.mutex_);
    ::kill(-child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    running.groups_[slot] = 0;
  }
  if (childEnd >= 0) ::close(childEnd);
  if (end == ChildEnd::Ended && exitStatus && WIFEXITED(status)) *exitStatus = WEXITSTATUS(status);
  if (end == ChildEnd::Ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT && InterruptHandled())
    RaiseBreak(SIGINT);  // the main thread may be waiting for another worker, or for this one's next archiver
  return end;
}

}  // namespace platform

namespace platform {

bool StartServer(const ProgramCall& call, RunningChildren& running, std::size_t slot, ServerChild& server) {
  if (call.Program.empty()) return false;
  {
    std::lock_guard<std::mutex> lock(running.mutex_);
    if (running.ended_) return false;
  }
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  std::vector<std::string> words;
  std::vector<char*> argv = ArgumentVector(call, words);

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  bool started = false;
  pid_t child = 0;
  if (PrepareAttributes(attributes) == 0) {
    if (PrepareActions(actions, call) == 0) {
      if (posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO) == 0)
        started = posix_spawn(&child, call.Program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
      posix_spawn_file_actions_destroy(&actions);
    }
    posix_spawnattr_destroy(&attributes);
  }
  ::close(ends[1]);
  if (!started) {
    ::close(ends[0]);
    return false;
  }
  bool endedMeanwhile;
  {
    std::lock_guard<std::mutex> lock(running.mutex_);
    running.groups_[slot] = child;
    running.servers_[slot] = true;
    endedMeanwhile = running.ended_;
  }
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  server.Pid = child;
  server.Channel = ends[0];
  if (endedMeanwhile) EndServer(server, running, slot);
  return !endedMeanwhile;
}

void EndServer(ServerChild& server, RunningChildren& running, std::size_t slot) {
  if (server.Channel >= 0) ::close(server.Channel);
  server.Channel = -1;
  if (server.Pid <= 0) return;
  {
    // Only while the slot still holds it: EndAll may have reaped it already,
    // and its number may belong to another process by now.
    std::lock_guard<std::mutex> lock(running.mutex_);
    if (running.groups_[slot] == server.Pid) {
      ::kill(-server.Pid, SIGKILL);
      int status = 0;
      while (::waitpid(server.Pid, &status, 0) < 0 && errno == EINTR) {
      }
      running.groups_[slot] = 0;
    }
    running.servers_[slot] = false;
  }
  server.Pid = 0;
}

}  // namespace platform
