/*
 * Gives a test a throwaway directory, fills it with files and scripts, and runs the program there
 * as a child process. Run is Start followed by Wait: Start sends the child's output to .screen in
 * the root, and Wait collects the exit status, reads that file and deletes it. Since runs of one
 * sandbox share .screen, a started run has to be waited for before the next one starts. The free
 * functions prepare command lines and configurations and mask the clock readings in logs.
 */
#include "support/sandbox.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace testing_support {

Sandbox::Sandbox() {
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/tarvell-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  MakeDir("bin");
}

Sandbox::~Sandbox() {
  // Write permission comes back first, because rm cannot empty a directory that a test has made
  // read-only. A failure is ignored, as a destructor should not throw.
  std::string command = "chmod -R u+w '" + root_ + "' 2>/dev/null; rm -rf '" + root_ + "'";
  if (std::system(command.c_str()) != 0) {
  }
}

void Sandbox::WriteFile(const std::string& relative, const std::string& content) const {
  std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + relative);
}

// A file that cannot be opened gives an empty string, just like an empty file; use Exists to tell
// them apart.
std::string Sandbox::ReadFile(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Sandbox::Exists(const std::string& relative) const {
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(Path(relative).c_str(), &st) == 0;
}

void Sandbox::MakeDir(const std::string& relative) const { mkdir(Path(relative).c_str(), 0777); }

void Sandbox::SetDate(const std::string& relative, int year, int month, int day) const {
  // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The -1 lets
  // mktime find out whether daylight saving time applies.
  tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  utimbuf times{};
  times.actime = times.modtime = mktime(&local);
  utime(Path(relative).c_str(), &times);
}

int Sandbox::Shell(const std::string& command) const {
  // The braces make the redirections cover the whole command, also one such as "a; b". The command
  // must not end in a semicolon of its own, since one is added here.
  const std::string line = "cd " + Quoted(root_) + " && { " + command + "; } </dev/null >/dev/null 2>&1";
  return std::system(line.c_str());
}

std::vector<std::string> Sandbox::List(const std::string& relative) const {
  std::vector<std::string> names;
  if (DIR* dir = opendir(Path(relative).c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  // readdir promises no order, so sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

void Sandbox::WriteStandIn(const std::string& name, const std::string& body) const {
  std::string path = "bin/" + name;
  // The script would otherwise inherit the PATH of the run, which by default holds nothing but
  // bin/.
  WriteFile(path, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n");
  chmod(Path(path).c_str(), 0755);
}

RunResult Sandbox::Run(const std::vector<std::string>& args, const std::string& pathValue,
                       const std::vector<std::string>& extraEnv) const {
  return Wait(Start(args, pathValue, extraEnv));
}

int Sandbox::Start(const std::vector<std::string>& args, const std::string& pathValue,
                   const std::vector<std::string>& extraEnv) const {
  std::string output = Path(".screen");
  std::vector<std::string> env = {"PATH=" + (pathValue.empty() ? Path("bin") : pathValue),
                                  "HOME=" + root_};
  // The child gets this list in place of the test's own environment. TZ is passed on so that the
  // program reads local times in the same zone in which SetDate sets them.
  if (const char* tz = std::getenv("TZ")) env.push_back(std::string("TZ=") + tz);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());

  std::vector<char*> argv;
  std::string program = program_;
  argv.push_back(&program[0]);
  // execve wants writable char pointers, so they point into copies that stay alive until the call.
  std::vector<std::string> argsCopy = args;
  for (std::string& a : argsCopy) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    // _exit leaves out the exit handlers and stream buffers that the child copied from the test
    // process.
    if (chdir(Path(workingDirectory_).c_str()) != 0) _exit(126);
    if (fileSizeLimit_ > 0) {
      // The limit outlasts execve and covers .screen too, as that is a regular file.
      rlimit limit{static_cast<rlim_t>(fileSizeLimit_), static_cast<rlim_t>(fileSizeLimit_)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    // Both streams share one open file and its offset, so their output appears in the order
    // written.
    dup2(out, 2);
    close(out);
    close(in);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

RunResult Sandbox::Wait(int pid) const {
  int status = 0;
  // A signal to the test process can break off the wait, which is then simply repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  RunResult result;
  // A program killed by SIGKILL, signal 9, gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.screen = ReadFile(".screen");
  unlink(Path(".screen").c_str());
  return result;
}

std::string StandinsDirectory() {
  return std::filesystem::path(TARVELL_BINARY).parent_path().string() + "/standins";
}

std::string MissingTools(const std::vector<std::string>& tools) {
  std::string missing;
  for (const std::string& tool : tools)
    if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) missing += " " + tool;
  return missing;
}

// The text must not hold a single quote, which would end the quoting early.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

void ReplaceRoot(std::string& text, const std::string& root) {
  // The search restarts at the front after each replacement, so a root that itself contained
  // @ROOT@ would keep this loop going forever.
  for (std::size_t at; (at = text.find("@ROOT@")) != std::string::npos;) text.replace(at, 6, root);
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string ValidConfig(const std::vector<std::string>& extra) {
  std::vector<std::string> lines = {
      "FIRSTCODE = 78",  "HEADER = Files of the week", "UNKNOWNCODE = ???", "COMMENT = no description",
      "DATE = E",        "FILE = FILES.LST",           "SORT = DN",         "FORCEDATE = N",
      "ADD_REAL_DATE = N", "SCANEXT = Y",              "LZHEXE = N"};
  lines.insert(lines.end(), extra.begin(), extra.end());
  return CrLf(lines);
}

std::string MaskClock(const std::string& log) {
  // Masked text no longer matches these patterns, so masking a log twice gives the same result as
  // once.
  static const std::regex time("# [0-9]{2}:[0-9]{2}:[0-9]{2}  ");
  static const std::regex day("----------  [A-Za-z]+ [0-9]{1,2} [A-Za-z]{3} [0-9]{4}, ");
  static const std::regex dateLine("[A-Za-z]+,[0-9]{1,2}/[0-9]{1,2}/[0-9]{4} - [ 0-9][0-9]-[ 0-9][0-9]-[ 0-9][0-9]");
  std::string masked = std::regex_replace(log, time, "# hh:mm:ss  ");
  masked = std::regex_replace(masked, day, "----------  DAY, ");
  return std::regex_replace(masked, dateLine, "DATELINE");
}

}  // namespace testing_support
