// Runs a program and reports its wall time and its own CPU time, the CPU time
// of the programs it started left out.
//
//   own_cpu PROGRAM [ARG...]
//
// Prints one line to standard error:
//   wall SECONDS own SECONDS children SECONDS
// own is user + system time of PROGRAM itself; children is the user + system
// time of everything it waited for. Exits with PROGRAM's exit status.
//
// The status that wait4 and RUSAGE_CHILDREN report includes the waited-for
// children, so the own time is read from /proc/PID/stat instead: waitid with
// WNOWAIT leaves the ended program a zombie, whose stat still holds its final
// utime and stime (fields 14 and 15) and its children's cutime and cstime
// (fields 16 and 17); then it is reaped.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct CpuTimes {
  double own = 0;
  double children = 0;
};

// Fields 14 to 17 of /proc/PID/stat, in seconds. The command name (field 2) is
// in parentheses and may hold blanks, so fields are counted from its end.
bool ReadCpuTimes(pid_t pid, CpuTimes& times) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  std::size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  unsigned long long value[4] = {};
  for (int number = 3; number <= 17 && fields >> field; ++number)
    if (number >= 14) value[number - 14] = std::stoull(field);
  if (!fields) return false;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  times.own = static_cast<double>(value[0] + value[1]) / tick;
  times.children = static_cast<double>(value[2] + value[3]) / tick;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: own_cpu PROGRAM [ARG...]\n");
    return 2;
  }
  const double start = Now();
  pid_t child = fork();
  if (child < 0) {
    std::perror("own_cpu: fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror("own_cpu: exec");
    _exit(127);
  }

  siginfo_t info{};
  while (waitid(P_PID, child, &info, WEXITED | WNOWAIT) < 0) {
    if (errno != EINTR) {
      std::perror("own_cpu: waitid");
      return 2;
    }
  }
  const double wall = Now() - start;
  CpuTimes times;
  const bool read = ReadCpuTimes(child, times);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!read) {
    std::fprintf(stderr, "own_cpu: cannot read /proc/%d/stat\n", static_cast<int>(child));
    return 2;
  }
  std::fprintf(stderr, "wall %.3f own %.3f children %.3f\n", wall, times.own, times.children);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
