// End-to-end: a run that does not end with 0 leaves the catalogue exactly as the
// last good run wrote it, and nothing of its own; every run ends, also when an
// archiver hangs or the user presses Ctrl-C while one runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/sandbox.h"
#include "support/terminal.h"

using testing_support::CrLf;
using testing_support::PtyRun;
using testing_support::RunResult;
using testing_support::Sandbox;
using testing_support::TerminalModel;

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr int kClosingPauseMs = 2000;  // the pause before a good run ends
const char* const kCtrlBreakBoxRow = "║ The program has been interrupted by Ctrl-Break         ║";

// A file area of a few ZIP archives and stand-ins that describe each one; a good
// first run has written FILES.LST.
struct ListSandbox : Sandbox {
  explicit ListSandbox(int archives = 3) {
    WriteStandIn("attrib", "exit 0");
    WriteStandIn("arj", "exit 0");
    WriteStandIn("lha", "exit 0");
    Describe();
    MakeDir("files");
    for (int i = 0; i < archives; ++i) WriteFile("files/GAME" + std::to_string(i) + ".ZIP", "zip");
    Configure({});
  }
  // pkunzip: `before` runs first, then the description is written.
  void Describe(const std::string& before = std::string()) {
    WriteStandIn("pkunzip", before + "\nprintf 'A fine game\\r\\n' > file_id.diz");
  }
  void Configure(const std::vector<std::string>& extra, const std::string& dir = "files") {
    std::vector<std::string> lines = extra;
    lines.push_back("DIR = " + Path(dir) + " DEM");
    WriteFile("tarvell.cfg", testing_support::ValidConfig(lines));
  }
  // The names a run may leave in the working directory, after a good first run.
  std::vector<std::string> Expected(std::vector<std::string> more = {}) const {
    more.insert(more.end(), {"FILES.LST", "bin", "files", "tarvell.cache", "tarvell.cfg", "tarvell.log"});
    std::sort(more.begin(), more.end());
    return more;
  }
};

TEST(LastGoodList, EveryFailedRunKeepsItByteForByte) {
  struct Case {
    const char* what;
    std::function<void(ListSandbox&)> prepare;
    int exitCode;
    std::vector<std::string> extraNames;  // what the case itself added
  } cases[] = {
      {"an invalid key", [](ListSandbox& b) { b.Configure({"DATE = X"}); }, 3, {}},
      {"a DIR typo", [](ListSandbox& b) { b.Configure({}, "flies"); }, 7, {}},
      {"more than 5000 entries",
       [](ListSandbox& b) {
         b.MakeDir("many");
         for (int i = 0; i < 5001; ++i) b.WriteFile("many/F" + std::to_string(i) + ".TXT", "");
         b.Configure({"SCANEXT = N"}, "many");
       },
       5,
       {"many"}},
      {"SIGTERM while an archiver runs", [](ListSandbox& b) { b.Describe("kill -TERM $PPID"); }, 255, {}},
      {"a SIGINT to the program while an archiver runs", [](ListSandbox& b) { b.Describe("kill -INT $PPID"); },
       255, {}},
      {"an archiver killed by SIGINT", [](ListSandbox& b) { b.Describe("kill -INT $$"); }, 255, {}},
      {"no room for the line store",
       [](ListSandbox& b) { ASSERT_EQ(symlink("/dev/full", b.Path("tarvell.tmp").c_str()), 0); }, 255, {}},
      {"a file size limit while writing the list",
       [](ListSandbox& b) {
         // Each entry now takes about 40 lines; the log stays far below the limit.
         b.WriteStandIn("pkunzip",
                        "i=0; while [ $i -lt 30 ]; do i=$((i+1));"
                        " printf 'Line %s of a long description for a big entry.\\r\\n' $i; done > file_id.diz");
         b.SetFileSizeLimit(4000);
       },
       255, {}},
  };
  for (Case& c : cases) {
    ListSandbox box;
    ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}).exitCode, 0) << c.what;
    const std::string good = box.ReadFile("FILES.LST");
    ASSERT_NE(good.find("GAME2"), std::string::npos);

    c.prepare(box);
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.screen;
    EXPECT_EQ(box.ReadFile("FILES.LST"), good) << c.what;
    EXPECT_EQ(box.List(), box.Expected(c.extraNames)) << c.what;
  }
}

TEST(LastGoodList, NoListBeforeMeansNoneAfter) {
  ListSandbox box;
  box.Describe("kill -TERM $PPID");
  EXPECT_EQ(box.Run({"/CFG=tarvell.cfg"}).exitCode, 255);
  EXPECT_EQ(box.List(), (std::vector<std::string>{"bin", "files", "tarvell.cfg", "tarvell.log"}));
}

TEST(LastGoodList, NeverListsItselfInAScannedDirectory) {
  ListSandbox box;
  box.Configure({"FILE = " + box.Path("files/FILES.LST"), "SCANEXT = N"});
  for (int run = 0; run < 2; ++run) {  // without a list, then over the last one
    ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}).exitCode, 0);
    const std::string list = box.ReadFile("files/FILES.LST");
    EXPECT_NE(list.find("GAME2.ZIP"), std::string::npos) << list;
    EXPECT_EQ(list.find("FILES"), std::string::npos) << list;  // neither itself nor its temporary file
    EXPECT_EQ(box.List("files"), (std::vector<std::string>{"FILES.LST", "GAME0.ZIP", "GAME1.ZIP", "GAME2.ZIP"}));
  }
}

TEST(LastGoodList, ALinkedListReplacesTheLinksTarget) {
  ListSandbox box;
  box.MakeDir("pub");
  box.WriteFile("pub/FILES.LST", "old list\r\n");
  ASSERT_EQ(symlink("pub/FILES.LST", box.Path("FILES.LST").c_str()), 0);
  ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}).exitCode, 0);
  struct stat st {};
  ASSERT_EQ(lstat(box.Path("FILES.LST").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(box.ReadFile("pub/FILES.LST").find("GAME0.ZIP"), std::string::npos);
  EXPECT_EQ(box.List("pub"), (std::vector<std::string>{"FILES.LST"}));
}

// Starts build/tarvell in the sandbox without a terminal, with TARVELL_JOBS
// when `jobs` is not empty; its pid.
pid_t StartInBackground(const Sandbox& box, const std::string& jobs = std::string()) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(box.Root().c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::string path = "PATH=" + box.Path("bin"), workers = "TARVELL_JOBS=" + jobs;
    char* envp[] = {&path[0], jobs.empty() ? nullptr : &workers[0], nullptr};
    std::string program = TARVELL_BINARY, arg = "/CFG=tarvell.cfg";
    char* argv[] = {&program[0], &arg[0], nullptr};
    execve(argv[0], argv, envp);
    _exit(127);
  }
  return pid;
}

TEST(LastGoodList, SigkillAtAnyMomentLeavesTheOldOrTheWholeNewList) {
  // One archiver at a time, so that the work takes long enough for the moments
  // to fall into it.
  ListSandbox box(200);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}, std::string(), {"TARVELL_JOBS=1"}).exitCode, 0);
  const int runMs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  const std::string old = box.ReadFile("FILES.LST");
  box.Configure({"HEADER = The new list"});
  ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}).exitCode, 0);
  const std::string fresh = box.ReadFile("FILES.LST");
  ASSERT_NE(old, fresh);

  std::mt19937 random(1226);
  // Moments spread over the work of a run and a little of its closing pause. The
  // new list can only take the old one's place at the very end of the work, so
  // the moments reach a fixed part of the pause (a fifth of the work alone left
  // too few moments after it on a fast machine: no new list in many tries).
  const int workMs = std::max(runMs - kClosingPauseMs, 50);
  std::uniform_int_distribution<int> delayUs(0, (workMs + kClosingPauseMs / 5) * 1000);
  int sawOld = 0, sawNew = 0;
  for (int attempt = 0; attempt < 24; ++attempt) {
    box.WriteFile("FILES.LST", old);
    pid_t pid = StartInBackground(box, "1");
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string now = box.ReadFile("FILES.LST");
    EXPECT_TRUE(now == old || now == fresh) << "attempt " << attempt << ": " << now.size() << " bytes";
    (now == old ? sawOld : sawNew) += 1;
    // A killed run cannot clean up; what it left must not disturb the next one.
    for (const std::string& name : box.List())
      if (name.find("tarvell.log") == std::string::npos && name != "FILES.LST" && name != "bin" &&
          name != "files" && name != "tarvell.cfg") {
        ASSERT_EQ(std::system(("rm -rf '" + box.Path(name) + "'").c_str()), 0);
      }
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

// A stand-in that hangs for half a minute: the shell keeps the stand-in's path in
// its command line, so one that is left running is seen.
const std::string kHang = "i=0; while [ $i -lt 30 ]; do sleep 1; i=$((i+1)); done";

// The stand-in marks that it runs, then hangs.
void HangingArchiver(ListSandbox& box, const std::string& trap = std::string()) {
  box.Describe(trap + "\ntouch " + box.Path("started") + "\n" + kHang);
}

// The exit status of a child within the time, or -1 (the child then killed).
int WaitForExit(pid_t pid, int timeoutMs) {
  int status = 0;
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

bool WaitForFile(const Sandbox& box, const std::string& name, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (box.Exists(name)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// True when some process still has `marker` in its command line.
bool ProcessRuns(const std::string& marker) {
  bool found = false;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
      std::string cmdline = ReadWhole(std::string("/proc/") + entry->d_name + "/cmdline");
      if (cmdline.find(marker) != std::string::npos) found = true;
    }
    closedir(proc);
  }
  return found;
}

TEST(EveryRunEnds, CtrlCWhileAnArchiverRuns) {
  ListSandbox box;
  ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}).exitCode, 0);
  const std::string good = box.ReadFile("FILES.LST");
  HangingArchiver(box);
  PtyRun run(box.Root(), {"/CFG=tarvell.cfg"}, box.Path("bin"));
  ASSERT_TRUE(WaitForFile(box, "started", 10000));
  run.PressCtrlC();
  ASSERT_TRUE(run.WaitFor("interrupt box", 15000)) << run.Output();
  EXPECT_EQ(run.Finish(), 255);
  TerminalModel screen;
  screen.Feed(run.Output());
  EXPECT_EQ(screen.Text(12, 12, 58), kCtrlBreakBoxRow);
  EXPECT_EQ(box.ReadFile("FILES.LST"), good);
  EXPECT_EQ(box.List(), box.Expected({"started"}));
  EXPECT_FALSE(ProcessRuns(box.Root() + "/bin/pkunzip"));
}

TEST(EveryRunEnds, SigtermOrSighupWhileAnArchiverHangs) {
  for (int signal : {SIGTERM, SIGHUP}) {
    ListSandbox box;
    ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}).exitCode, 0);
    const std::string good = box.ReadFile("FILES.LST");
    HangingArchiver(box, "trap '' TERM HUP INT");  // deaf to everything but SIGKILL
    pid_t pid = StartInBackground(box);
    ASSERT_TRUE(WaitForFile(box, "started", 10000));
    kill(pid, signal);
    const int status = WaitForExit(pid, 15000);
    ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << "the run did not end: " << signal;
    EXPECT_EQ(WEXITSTATUS(status), 255) << signal;
    EXPECT_EQ(box.ReadFile("FILES.LST"), good);
    EXPECT_EQ(box.List(), box.Expected({"started"})) << signal;
    EXPECT_FALSE(ProcessRuns(box.Root() + "/bin/pkunzip")) << signal;
    const std::string log = box.ReadFile("tarvell.log");
    EXPECT_EQ(log.find("Ctrl-Break", log.rfind("begin of run")), std::string::npos) << log;
  }
}

TEST(EveryRunEnds, AnArchiverPastTheTimeLimitIsEndedAndLogged) {
  ListSandbox box(2);
  // GAME0 hangs, GAME1 is described.
  box.WriteStandIn("pkunzip",
                   "case \"$1\" in *GAME0*) trap '' TERM; " + kHang + ";; esac\n"
                   "printf 'A fine game\\r\\n' > file_id.diz");
  RunResult r = box.Run({"/CFG=tarvell.cfg"}, std::string(), {"TARVELL_ARCHIVER_TIMEOUT=1"});
  EXPECT_EQ(r.exitCode, 0) << r.screen;
  const std::string list = box.ReadFile("FILES.LST");
  EXPECT_NE(list.find("GAME0.ZIP"), std::string::npos);
  EXPECT_NE(list.find("A fine game"), std::string::npos);
  EXPECT_NE(list.find("no description"), std::string::npos);
  const std::string log = box.ReadFile("tarvell.log");
  EXPECT_NE(log.find("GAME0.ZIP"), std::string::npos) << log;
  EXPECT_NE(log.find("pkunzip"), std::string::npos) << log;
  EXPECT_FALSE(ProcessRuns(box.Root() + "/bin/pkunzip"));
}

// The names in the working directory that begin with `prefix`.
int CountNamed(const Sandbox& box, const std::string& prefix) {
  const std::vector<std::string> names = box.List();
  return static_cast<int>(std::count_if(names.begin(), names.end(), [&prefix](const std::string& name) {
    return name.compare(0, prefix.size(), prefix) == 0;
  }));
}

TEST(EveryRunEnds, AnInterruptionWhileSeveralArchiversRunEndsThemAll) {
  // Four workers, and four archivers hanging at once, deaf to everything but
  // SIGKILL: Ctrl-C on the terminal, then SIGTERM to the program.
  constexpr int kWorkers = 4;
  for (int signal : {SIGINT, SIGTERM}) {
    ListSandbox box(12);
    ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}).exitCode, 0);
    const std::string good = box.ReadFile("FILES.LST");
    box.Describe("trap '' TERM HUP INT\ntouch " + box.Path("started") + ".$$\n" + kHang);
    std::unique_ptr<PtyRun> terminal;
    pid_t pid = 0;
    if (signal == SIGINT)
      terminal = std::make_unique<PtyRun>(box.Root(), std::vector<std::string>{"/CFG=tarvell.cfg"}, box.Path("bin"),
                                          "xterm", std::vector<std::string>{"TARVELL_JOBS=4"});
    else
      pid = StartInBackground(box, "4");
    for (int waited = 0; waited < 10000 && CountNamed(box, "started.") < kWorkers; waited += 20)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(CountNamed(box, "started."), kWorkers) << signal;
    if (terminal) {
      terminal->PressCtrlC();
      ASSERT_TRUE(terminal->WaitFor("interrupt box", 15000)) << terminal->Output();
      EXPECT_EQ(terminal->Finish(), 255);
    } else {
      kill(pid, signal);
      const int status = WaitForExit(pid, 15000);
      ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << "the run did not end";
      EXPECT_EQ(WEXITSTATUS(status), 255);
    }
    EXPECT_FALSE(ProcessRuns(box.Root() + "/bin/pkunzip")) << signal;
    EXPECT_EQ(box.ReadFile("FILES.LST"), good) << signal;
    // No work directory is left, and no archiver started after the end.
    EXPECT_EQ(CountNamed(box, "tarvell."), 3) << signal;  // tarvell.cache, tarvell.cfg and tarvell.log
    EXPECT_EQ(CountNamed(box, "started."), kWorkers) << signal;
  }
}

TEST(Descriptions, OnlyARegularFileIsRead) {
  struct Case {
    const char* what;
    const char* make;
  } cases[] = {
      {"a link to another file", "ln -s /etc/passwd file_id.diz"},
      {"a FIFO", "mkfifo file_id.diz"},
      {"a directory", "mkdir file_id.diz"},
  };
  for (const Case& c : cases) {
    ListSandbox box(1);
    box.WriteStandIn("pkunzip", c.make);
    // The operator's own file_id.diz in the working directory is no archiver's.
    box.WriteFile("file_id.diz", "mine\r\n");
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.screen;
    const std::string list = box.ReadFile("FILES.LST");
    EXPECT_EQ(list.find("root"), std::string::npos) << c.what;
    EXPECT_EQ(list.find("mine"), std::string::npos) << c.what;
    EXPECT_NE(list.find("no description"), std::string::npos) << c.what;
    EXPECT_EQ(box.ReadFile("file_id.diz"), "mine\r\n") << c.what;
    EXPECT_EQ(box.List(), box.Expected({"file_id.diz"})) << c.what;
  }
}

}  // namespace
