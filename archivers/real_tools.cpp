#include "real_tools.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "member_choice.h"
#include "regular_file.h"

namespace standin {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether two files hold the same bytes.
bool SameBytes(const char* path_a, const char* path_b) {
  const int a = OpenRegular(path_a);
  const int b = a < 0 ? -1 : OpenRegular(path_b);
  bool same = a >= 0 && b >= 0;
  char buffer_a[65536], buffer_b[65536];
  while (same) {
    const ssize_t got_a = read(a, buffer_a, sizeof buffer_a);
    ssize_t got_b = 0;
    while (got_b < got_a) {  // fill as much from b
      const ssize_t got = read(b, buffer_b + got_b, static_cast<std::size_t>(got_a - got_b));
      if (got <= 0) break;
      got_b += got;
    }
    if (got_a < 0 || got_a != got_b || std::memcmp(buffer_a, buffer_b, static_cast<std::size_t>(got_a)) != 0)
      same = false;
    if (got_a <= 0) break;
  }
  if (a >= 0) close(a);
  if (b >= 0) close(b);
  return same;
}

// This program, or a copy of it under another name or in another place. The
// program is found by the name it was started with (cheaper than /proc).
bool IsStandin(const char* path, const struct stat& file) {
  static const char* const self_path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  static struct stat self;
  static const bool known = self_path != nullptr && stat(self_path, &self) == 0;
  if (!known) return false;
  if (SameFile(file, self)) return true;
  return file.st_size == self.st_size && SameBytes(path, self_path);
}

bool IsStandinName(const char* name) {
  for (const char* standin : {"pkunzip", "arj", "lha", "xdiz", "attrib"})
    if (std::strcmp(name, standin) == 0) return true;
  return false;
}

bool IsScript(const char* path) {
  const int fd = OpenRegular(path);
  if (fd < 0) return false;
  char start[2] = {0, 0};
  const bool script = read(fd, start, 2) == 2 && start[0] == '#' && start[1] == '!';
  close(fd);
  return script;
}

// /dev/null for the tools' standard input and error, opened by OpenDevNull.
int null_fd = -1;

// Puts `fd` at `at` in the child, kept open across exec.
bool PlaceAt(int fd, int at) {
  if (fd == at) return fcntl(at, F_SETFD, 0) == 0;
  return dup2(fd, at) == at;
}

// In the child: the descriptors, limits and program; never returns. The tool
// is killed when the stand-in (`parent`) ends, for whatever reason.
[[noreturn]] void StartChild(const std::vector<std::string>& argv, int archive_fd, int data_fd, int data_at,
                             pid_t parent) {
  if (null_fd < 0) _exit(127);
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  // The standard descriptors first: the archive and the data pipe (never
  // below 3, as main keeps 0 to 2 open) then take their places. The pipe's
  // other descriptors are all above them when the archive is at 3.
  if (dup2(null_fd, 0) < 0 || !PlaceAt(data_at == 1 ? data_fd : null_fd, 1) || dup2(null_fd, 2) < 0) _exit(127);
  if (archive_fd >= 0 && !PlaceAt(archive_fd, kArchiveFd)) _exit(127);
  if (data_at != 1 && !PlaceAt(data_fd, data_at)) _exit(127);
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const rlimit files = {kDescriptionMax, kDescriptionMax};
  setrlimit(RLIMIT_FSIZE, &files);
  signal(SIGXFSZ, SIG_DFL);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

}  // namespace

bool OpenDevNull() {
  if (null_fd < 0) null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  return null_fd >= 0;
}

std::string FindTool(std::initializer_list<const char*> names, bool binary_only) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  const std::string dirs = path;
  for (const char* name : names) {
    std::size_t start = 0;
    while (start <= dirs.size()) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      const std::string dir = dirs.substr(start, end - start);
      start = end + 1;
      // Relative entries, the empty one included, are skipped: the current
      // directory is where archive data is written.
      if (dir.empty() || dir[0] != '/') continue;
      const std::string candidate = dir + "/" + name;
      struct stat file;
      if (stat(candidate.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || (file.st_mode & 0111) == 0) continue;
      // Only the names this program answers to can lead back to it (a copy
      // started as, say, unzip refuses the call).
      if (IsStandinName(name) && IsStandin(candidate.c_str(), file)) continue;
      if (binary_only && IsScript(candidate.c_str())) continue;
      return candidate;
    }
  }
  return "";
}

ToolRun RunTool(const std::vector<std::string>& argv, int archive_fd, std::size_t cap, int data_at) {
  ToolRun run;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return run;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return run;
  }
  if (child == 0) StartChild(argv, archive_fd, pipe_fds[1], data_at, parent);
  close(pipe_fds[1]);
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (run.output.size() + static_cast<std::size_t>(got) > cap) {
      run.overflow = true;
      kill(child, SIGKILL);
      break;
    }
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return run;
  }
  run.ran = WIFEXITED(status) && !run.overflow;
  if (run.ran) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace standin
