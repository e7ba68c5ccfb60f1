#include "platform/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/failure.h"
#include "platform/signals.h"

extern char** environ;

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;

constexpr const char* kNullDevice = "/dev/null";
constexpr std::chrono::milliseconds kGrace{1000};

// Spawn attributes: a process group of its own; SIGINT, SIGPIPE and SIGXFSZ, which
// this program handles or ignores, back to their default (SIGINT only when the
// program was not started with it ignored); no signal blocked. False, with
// nothing left to destroy, when any step fails.
bool PrepareAttributes(posix_spawnattr_t& attributes) {
  if (posix_spawnattr_init(&attributes) != 0) return false;
  sigset_t defaults, mask;
  sigemptyset(&defaults);
  if (InterruptHandled()) sigaddset(&defaults, SIGINT);  // else the child ignores it too
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigemptyset(&mask);
  if (posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
      posix_spawnattr_setsigmask(&attributes, &mask) == 0 && posix_spawnattr_setpgroup(&attributes, 0) == 0 &&
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                POSIX_SPAWN_SETPGROUP) == 0)
    return true;
  posix_spawnattr_destroy(&attributes);
  return false;
}

// The child's standard streams and directory; the same failure rule as for the
// attributes.
bool PrepareActions(posix_spawn_file_actions_t& actions, const ProgramCall& call) {
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  bool ready = true;
  if (call.Streams == ChildStreams::Discarded)
    ready = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, kNullDevice, O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kNullDevice, O_WRONLY, 0) == 0 &&
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, kNullDevice, O_WRONLY, 0) == 0;
  if (ready && !call.Directory.empty())
    ready = posix_spawn_file_actions_addchdir_np(&actions, call.Directory.c_str()) == 0;
  if (ready) return true;
  posix_spawn_file_actions_destroy(&actions);
  return false;
}

// Sleeps until a signal or a child's end wakes the program, or the time is up
// (a negative time: no limit).
void AwaitWake(int milliseconds) {
  pollfd wake{WakeDescriptor(), POLLIN, 0};
  ::poll(&wake, 1, milliseconds);
  DrainWakes();
}

int MillisecondsUntil(Clock::time_point moment) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left) + 1;
}

// True once the group's leader has ended; it is left unreaped, so that its
// number, and with it the group's, cannot be taken by another process yet.
bool LeaderEnded(pid_t leader) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(leader), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == leader;
}

void Reap(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

ChildEnd WaitFor(pid_t child, int timeLimitSeconds, RunningChild& running) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeLimitSeconds);
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) {
      running.Group = 0;
      if (ended == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT && InterruptHandled())
        RequestBreak(SIGINT);
      CheckBreak();
      return ChildEnd::Ended;
    }
    if (BreakPending()) {
      CheckBreak();  // the break hook ends the child and the run; if it returns, the wait goes on
      continue;
    }
    if (timeLimitSeconds > 0 && Clock::now() >= deadline) {
      EndChild(running);
      return ChildEnd::TimedOut;
    }
    AwaitWake(timeLimitSeconds > 0 ? MillisecondsUntil(deadline) : -1);
  }
}
}  // namespace

ChildEnd RunProgram(const ProgramCall& call, RunningChild& running) {
  if (call.Program.empty()) return ChildEnd::NotStarted;
  std::vector<std::string> words = call.Arguments;
  words.insert(words.begin(), call.Program);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (!PrepareAttributes(attributes)) return ChildEnd::NotStarted;
  posix_spawn_file_actions_t actions;
  if (!PrepareActions(actions, call)) {
    posix_spawnattr_destroy(&attributes);
    return ChildEnd::NotStarted;
  }

  FlushConsole();
  WakeDescriptor();  // so that the child's end wakes the wait
  pid_t child = 0;
  const bool started = posix_spawn(&child, call.Program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (!started) return ChildEnd::NotStarted;
  running.Group = child;
  return WaitFor(child, call.TimeLimitSeconds, running);
}

void EndChild(RunningChild& running) {
  const pid_t group = running.Group;
  if (group <= 0) return;
  ::kill(-group, SIGTERM);
  ::kill(-group, SIGCONT);  // a stopped child would not see SIGTERM
  const Clock::time_point deadline = Clock::now() + kGrace;
  while (!LeaderEnded(group) && Clock::now() < deadline) AwaitWake(MillisecondsUntil(deadline));
  ::kill(-group, SIGKILL);
  Reap(group);
  running.Group = 0;
}

}  // namespace platform
