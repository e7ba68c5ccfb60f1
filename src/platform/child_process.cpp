#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/signals.h"

extern char** environ;

namespace platform {

namespace {
constexpr const char* kNullDevice = "/dev/null";

// Spawn attributes: SIGINT and SIGPIPE, which this program ignores at times, back
// to their default (SIGINT only when the program was not started with it
// ignored), and no signal blocked. False, with nothing left to destroy, when any
// step fails.
bool PrepareAttributes(posix_spawnattr_t& attributes) {
  if (posix_spawnattr_init(&attributes) != 0) return false;
  sigset_t defaults, mask;
  sigemptyset(&defaults);
  if (InterruptHandled()) sigaddset(&defaults, SIGINT);  // else the child ignores it too
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&mask);
  if (posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
      posix_spawnattr_setsigmask(&attributes, &mask) == 0 &&
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0)
    return true;
  posix_spawnattr_destroy(&attributes);
  return false;
}

// The child's standard streams; the same failure rule as for the attributes.
bool PrepareStreams(posix_spawn_file_actions_t& actions, ChildStreams streams) {
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (streams == ChildStreams::Terminal) return true;
  if (posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, kNullDevice, O_RDONLY, 0) == 0 &&
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kNullDevice, O_WRONLY, 0) == 0 &&
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, kNullDevice, O_WRONLY, 0) == 0)
    return true;
  posix_spawn_file_actions_destroy(&actions);
  return false;
}

void WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}
}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    at = commandLine.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    std::size_t end = commandLine.find(' ', at);
    if (end == std::string::npos) end = commandLine.size();
    words.push_back(commandLine.substr(at, end - at));
    at = end;
  }
  return words;
}

void RunProgram(const std::string& path, const std::string& commandLine, ChildStreams streams) {
  if (path.empty()) return;
  std::vector<std::string> words = SplitCommandLine(commandLine);
  words.insert(words.begin(), path);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (!PrepareAttributes(attributes)) return;
  posix_spawn_file_actions_t actions;
  if (!PrepareStreams(actions, streams)) {
    posix_spawnattr_destroy(&attributes);
    return;
  }

  IgnoreInterruptForChild();
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ) == 0) WaitFor(child);
  RestoreInterruptAfterChild();

  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

}  // namespace platform
