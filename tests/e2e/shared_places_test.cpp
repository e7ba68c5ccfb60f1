// End-to-end: runs that share a working directory wait for each other; what
// killed runs leave is removed by the next run and never listed; a catalogue
// that is no regular file (a device, a FIFO, standard output on a pipe) gets the
// whole sorted list, and a FIFO that nobody reads is refused instead of holding
// the run for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/sandbox.h"

using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::Sandbox;

namespace {

const char* const kWaiting = "waiting for the run in this directory to end";

// Stand-ins that describe every ZIP archive; while the file "slow" is in the
// sandbox, each description takes a while, and the first one marks "started".
struct AreaSandbox : Sandbox {
  AreaSandbox() {
    WriteStandIn("attrib", "exit 0");
    WriteStandIn("arj", "exit 0");
    WriteStandIn("lha", "exit 0");
    WriteStandIn("pkunzip", "if [ -e " + Path("slow") + " ]; then touch " + Path("started") +
                                "; sleep 0.3; fi\nprintf 'A fine game\\r\\n' > file_id.diz");
  }
  void Area(const std::string& dir, const std::vector<std::string>& names) {
    MakeDir(dir);
    for (const std::string& name : names) WriteFile(dir + "/" + name, "zip");
  }
  void Configure(const std::string& config, const std::string& dir, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> lines = {"SORT = N"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    lines.push_back("DIR = " + Path(dir) + " DEM");
    WriteFile(config, testing_support::ValidConfig(lines));
  }
};

// Starts build/tarvell in the sandbox (or a directory of it) without a terminal (standard output and
// error into `screen`, a file of the sandbox); its pid.
pid_t StartRun(const Sandbox& box, const std::string& config, const std::string& screen,
               const std::vector<std::string>& extraEnv = {}, const std::string& workingDirectory = ".") {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(box.Path(workingDirectory).c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_RDONLY);
    int out = open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<std::string> env = {"PATH=" + box.Path("bin")};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string program = TARVELL_BINARY, arg = "/CFG=" + config;
    char* argv[] = {&program[0], &arg[0], nullptr};
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  return pid;
}

// The exit code of a child within the time (128 + the signal when one ended
// it), or -1: it was still running, and is killed.
int WaitForExit(pid_t pid, int timeoutMs) {
  int status = 0;
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The header and the names of a list's entries: a whole list has its header
// first and one entry per file, each with its description.
struct ListContents {
  std::string header;
  std::set<std::string> names;
  bool everyEntryDescribed = true;
};
ListContents ContentsOf(const std::string& list) {
  ListContents contents;
  std::vector<std::string> lines = Lines(list);
  if (lines.empty()) return contents;
  contents.header = lines[0].substr(0, lines[0].find_last_not_of(" .") + 1);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    contents.names.insert(lines[i].substr(0, lines[i].find(' ')));
    if (lines[i].find("A fine game") == std::string::npos) contents.everyEntryDescribed = false;
  }
  return contents;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(SharedWorkingDirectory, ASecondRunWaitsAndBothListsAreWhole) {
  struct Case {
    const char* what;
    bool twoConfigurations;  // else one, with an upload between the starts
  } cases[] = {{"two configurations", true}, {"one configuration and an upload", false}};
  for (const Case& c : cases) {
    AreaSandbox box;
    box.Area("a", {"GAMEA0.ZIP", "GAMEA1.ZIP", "GAMEA2.ZIP"});
    box.Area("b", {"GAMEB0.ZIP", "GAMEB1.ZIP"});
    box.Configure("a.cfg", "a", {"HEADER = List A", "FILE = A.LST"});
    box.Configure("b.cfg", c.twoConfigurations ? "b" : "a",
                  {"HEADER = List B", std::string("FILE = ") + (c.twoConfigurations ? "B.LST" : "A.LST")});
    box.WriteFile("slow", "");
    const pid_t first = StartRun(box, "a.cfg", box.Path("first.screen"), {"TARVELL_JOBS=1"});
    ASSERT_TRUE(WaitUntil([&] { return box.Exists("started"); }, 10000)) << c.what;
    box.WriteFile("a/GAMEA9.ZIP", "zip");  // an upload while the first run works
    const pid_t second = StartRun(box, "b.cfg", box.Path("second.screen"));
    ASSERT_TRUE(WaitUntil([&] { return box.ReadFile("second.screen").find(kWaiting) != std::string::npos; }, 5000))
        << c.what;
    EXPECT_FALSE(box.Exists("B.LST"));
    unlink(box.Path("slow").c_str());  // the rest of the work at full speed
    EXPECT_EQ(WaitForExit(first, 30000), 0) << c.what;
    const ListContents firstList = ContentsOf(box.ReadFile("A.LST"));  // the second run has not ended yet
    EXPECT_EQ(WaitForExit(second, 30000), 0) << c.what;

    EXPECT_EQ(firstList.header, "List A") << c.what;
    EXPECT_EQ(firstList.names, (std::set<std::string>{"GAMEA0.ZIP", "GAMEA1.ZIP", "GAMEA2.ZIP"})) << c.what;
    EXPECT_TRUE(firstList.everyEntryDescribed) << c.what;
    const ListContents secondList = ContentsOf(box.ReadFile(c.twoConfigurations ? "B.LST" : "A.LST"));
    EXPECT_EQ(secondList.header, "List B") << c.what;
    EXPECT_EQ(secondList.names, c.twoConfigurations
                                    ? (std::set<std::string>{"GAMEB0.ZIP", "GAMEB1.ZIP"})
                                    : (std::set<std::string>{"GAMEA0.ZIP", "GAMEA1.ZIP", "GAMEA2.ZIP", "GAMEA9.ZIP"}))
        << c.what;
    EXPECT_TRUE(secondList.everyEntryDescribed) << c.what;

    // The second run said once that it waited, on the screen and in its log:
    // two whole blocks, one after the other.
    const std::string secondScreen = box.ReadFile("second.screen");
    EXPECT_EQ(Count(secondScreen, kWaiting), 1) << secondScreen;
    EXPECT_EQ(secondScreen.find(kWaiting), 0u) << secondScreen;
    EXPECT_EQ(Count(box.ReadFile("first.screen"), kWaiting), 0);
    const std::vector<std::string> log = Lines(MaskClock(box.ReadFile("tarvell.log")));
    std::vector<std::size_t> blocks, ends, waits, searches;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i] == "----------  DAY, Tarvell v1.01") blocks.push_back(i);
      if (log[i] == "# hh:mm:ss  end of run!") ends.push_back(i);
      if (log[i] == std::string("# hh:mm:ss  ") + kWaiting) waits.push_back(i);
      if (log[i].find("searching in ") != std::string::npos) searches.push_back(i);
    }
    ASSERT_EQ(blocks.size(), 2u) << c.what;
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_LT(ends[0], blocks[1]);
    EXPECT_EQ(waits, std::vector<std::size_t>{blocks[1] + 1});
    EXPECT_EQ(log[blocks[1] + 2], "# hh:mm:ss  begin of run...");
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(log[searches[1]], "# hh:mm:ss  searching in " + box.Path(c.twoConfigurations ? "b" : "a") + "/*.*");
    std::vector<std::string> left = {"A.LST", "a", "a.cfg", "b", "b.cfg", "bin", "first.screen",
                                     "second.screen", "started", "tarvell.cache", "tarvell.log"};
    if (c.twoConfigurations) left.insert(left.begin() + 1, "B.LST");
    EXPECT_EQ(box.List(), left) << c.what;
  }
}

TEST(SharedWorkingDirectory, ABreakWhileWaitingEndsTheRunAndChangesNothing) {
  struct Case {
    int signal;
    const char* cause;
  } cases[] = {{SIGINT, "interrupted by Ctrl-Break"},
               {SIGTERM, "interrupted by signal SIGTERM"},
               {SIGHUP, "interrupted by signal SIGHUP"}};
  for (const Case& c : cases) {
    AreaSandbox box;
    box.Area("a", {"GAME.ZIP"});
    box.Configure("a.cfg", "a");
    box.WriteFile("FILES.LST", "the last list\r\n");
    box.WriteFile("tarvell.log", "the last run's log\r\n");
    box.MakeDir("out");  // the screen goes there
    // The lock of a run that works in the directory, held here.
    const int other = open(box.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    const std::vector<std::string> before = box.List();
    const pid_t run = StartRun(box, "a.cfg", box.Path("out/screen"));
    ASSERT_TRUE(WaitUntil([&] { return box.ReadFile("out/screen").find(kWaiting) != std::string::npos; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it goes on waiting
    EXPECT_EQ(box.List(), before);
    kill(run, c.signal);
    EXPECT_EQ(WaitForExit(run, 5000), 255) << c.cause;
    close(other);
    const std::string screen = box.ReadFile("out/screen");
    EXPECT_EQ(Count(screen, kWaiting), 1) << screen;
    EXPECT_NE(screen.find(c.cause), std::string::npos) << screen;
    EXPECT_EQ(box.List(), before);
    EXPECT_EQ(box.ReadFile("tarvell.log"), "the last run's log\r\n");
    EXPECT_EQ(box.ReadFile("FILES.LST"), "the last list\r\n");
  }
}

TEST(SharedWorkingDirectory, RunsInOtherDirectoriesWritingOneListEachPublishAWholeList) {
  // Two working directories, one list: neither waits for the other, neither
  // removes the temporary list the other is writing (its rename would fail),
  // and the list is the whole list of the run that renamed last.
  AreaSandbox box;
  box.Area("a", {"GAMEA0.ZIP", "GAMEA1.ZIP"});
  box.Area("b", {"GAMEB0.ZIP", "GAMEB1.ZIP", "GAMEB2.ZIP"});
  box.MakeDir("one");
  box.MakeDir("two");
  box.Configure("one.cfg", "a", {"HEADER = List A", "FILE = " + box.Path("FILES.LST")});
  box.Configure("two.cfg", "b", {"HEADER = List B", "FILE = " + box.Path("FILES.LST")});
  box.WriteFile("slow", "");
  const std::vector<std::string> env = {"TARVELL_JOBS=1"};
  const pid_t first = StartRun(box, box.Path("one.cfg"), box.Path("one.screen"), env, "one");
  ASSERT_TRUE(WaitUntil([&] { return box.Exists("started"); }, 10000));
  const pid_t second = StartRun(box, box.Path("two.cfg"), box.Path("two.screen"), env, "two");
  // The first, with less work, renames first.
  EXPECT_TRUE(WaitUntil([&] { return ContentsOf(box.ReadFile("FILES.LST")).header == "List A"; }, 10000));
  EXPECT_EQ(WaitForExit(first, 30000), 0);
  EXPECT_EQ(WaitForExit(second, 30000), 0);
  const ListContents list = ContentsOf(box.ReadFile("FILES.LST"));
  EXPECT_EQ(list.header, "List B");
  EXPECT_EQ(list.names, (std::set<std::string>{"GAMEB0.ZIP", "GAMEB1.ZIP", "GAMEB2.ZIP"}));
  EXPECT_TRUE(list.everyEntryDescribed);
  EXPECT_EQ(Count(box.ReadFile("two.screen"), kWaiting), 0);
  std::vector<std::string> temporaries;
  for (const std::string& name : box.List())
    if (name[0] == '.') temporaries.push_back(name);
  EXPECT_EQ(temporaries, std::vector<std::string>());
}

// What a killed run leaves: its work directory in the working directory and its
// temporary list beside the list.
std::vector<std::string> Leftovers(const Sandbox& box) {
  std::vector<std::string> found;
  for (const std::string& name : box.List())
    if (name.rfind("tarvell.", 0) == 0 && name.size() == 14) found.push_back(name);
  for (const std::string& name : box.List("files"))
    if (name.rfind(".NEW.", 0) == 0) found.push_back("files/" + name);
  return found;
}

TEST(KilledRuns, TheNextRunRemovesWhatTheyLeftAndListsNoneOfIt) {
  // The list lies in the scanned directory under a short name, so that its
  // temporary files would fit the list's name column, and every file is listed.
  AreaSandbox box;
  std::vector<std::string> games;
  for (int i = 0; i < 20; ++i) games.push_back("GAME" + std::to_string(10 + i) + ".ZIP");
  box.Area("files", games);
  box.Configure("tarvell.cfg", "files", {"SCANEXT = N", "FILE = " + box.Path("files/NEW")});
  const std::vector<std::string> env = {"TARVELL_JOBS=1"};
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}, std::string(), env).exitCode, 0);
  const int runMs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  const int workMs = std::max(runMs - 2000, 50);  // without the closing pause

  std::mt19937 random(1812);
  std::uniform_int_distribution<int> delayUs(0, workMs * 1000);
  std::size_t mostLeft = 0;
  for (int attempt = 0; attempt < 10; ++attempt) {
    const pid_t pid = StartRun(box, "tarvell.cfg", "/dev/null", env);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    mostLeft = std::max(mostLeft, Leftovers(box).size());
  }
  EXPECT_GE(mostLeft, 2u);  // a work directory and a temporary list at least once

  ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}, std::string(), env).exitCode, 0);
  EXPECT_EQ(Leftovers(box), std::vector<std::string>());
  EXPECT_EQ(box.List(), (std::vector<std::string>{"bin", "files", "tarvell.cache", "tarvell.cfg", "tarvell.log"}));
  std::set<std::string> expected(games.begin(), games.end());
  expected.insert("NEW");
  const std::vector<std::string> area = box.List("files");
  EXPECT_EQ(std::set<std::string>(area.begin(), area.end()), expected);
  expected.erase("NEW");
  EXPECT_EQ(ContentsOf(box.ReadFile("files/NEW")).names, expected);
  EXPECT_EQ(box.ReadFile("tarvell.log").find(".NEW."), std::string::npos);
}

// A FILE that is no regular file gets the list a regular one gets.
TEST(CatalogueNoRegularFile, GetsTheWholeSortedListOnceOrIsRefused) {
  AreaSandbox box;
  box.Area("files", {"GAME1.ZIP", "GAME2.ZIP", "GAME3.ZIP"});
  box.Configure("tarvell.cfg", "files");
  ASSERT_EQ(box.Run({"/CFG=tarvell.cfg"}).exitCode, 0);
  const std::string list = box.ReadFile("FILES.LST");
  ASSERT_EQ(ContentsOf(list).names, (std::set<std::string>{"GAME1.ZIP", "GAME2.ZIP", "GAME3.ZIP"}));
  ASSERT_EQ(mkfifo(box.Path("list.fifo").c_str(), 0644), 0);
  const std::vector<std::string> names = box.List();

  struct Case {
    const char* file;
    bool reader;       // list.fifo: a reader has it open
    bool stdoutPipe;   // standard output is a pipe, read here
    int exitCode;
  } cases[] = {{"/dev/null", false, false, 0},
               {"list.fifo", true, false, 0},
               {"list.fifo", false, false, 4},
               {"/dev/stdout", false, true, 0}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.file) + (c.reader ? " with a reader" : "");
    box.Configure("tarvell.cfg", "files", {std::string("FILE = ") + c.file});
    // The list is smaller than a pipe holds, so the reader reads it after the run.
    const int reader = c.reader ? open(box.Path("list.fifo").c_str(), O_RDONLY | O_NONBLOCK) : -1;
    int pipeEnds[2] = {-1, -1};
    pid_t pid;
    if (c.stdoutPipe) {
      ASSERT_EQ(pipe(pipeEnds), 0);
      pid = StartRun(box, "tarvell.cfg", "/proc/self/fd/" + std::to_string(pipeEnds[1]));
      close(pipeEnds[1]);
    } else {
      pid = StartRun(box, "tarvell.cfg", box.Path("screen"));
    }
    std::string output;
    if (c.stdoutPipe) {
      char chunk[4096];
      for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, n);
      close(pipeEnds[0]);
    }
    EXPECT_EQ(WaitForExit(pid, 20000), c.exitCode) << what;  // every run ends
    if (reader >= 0) {
      char chunk[4096];
      for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;) output.append(chunk, n);
      close(reader);
    }
    if (c.exitCode == 0 && c.stdoutPipe) {
      EXPECT_GT(output.size(), list.size());  // the screen's lines first
      EXPECT_EQ(output.substr(output.size() - std::min(output.size(), list.size())), list) << what;
    } else if (c.exitCode == 0 && c.reader) {
      EXPECT_EQ(output, list) << what;
    } else if (c.exitCode == 4) {
      EXPECT_NE(box.ReadFile("screen").find("Impossible to create \"list.fifo\" - Program halted!"),
                std::string::npos);
    }
    const std::vector<std::string> log = Lines(box.ReadFile("tarvell.log"));
    EXPECT_EQ(log.back().substr(12),
              c.exitCode == 0 ? "end of run!" : "Unable to create \"list.fifo\" - Program halted!") << what;
    unlink(box.Path("screen").c_str());
    EXPECT_EQ(box.List(), names) << what;  // nothing left, the list of the first run kept
    EXPECT_EQ(box.ReadFile("FILES.LST"), list);
  }
}

TEST(CatalogueNoRegularFile, AReaderThatReadsNothingCannotHoldTheRun) {
  // A list far bigger than a pipe holds; plain files need no archiver.
  AreaSandbox box;
  box.MakeDir("files");
  for (int i = 0; i < 1500; ++i) box.WriteFile("files/F" + std::to_string(1000 + i) + ".TXT", "");
  box.Configure("tarvell.cfg", "files", {"SCANEXT = N", "FILE = list.fifo"});
  ASSERT_EQ(mkfifo(box.Path("list.fifo").c_str(), 0644), 0);
  const int reader = open(box.Path("list.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const pid_t pid = StartRun(box, "tarvell.cfg", box.Path("screen"));
  // The statistics line comes just before the list is written into FILE.
  ASSERT_TRUE(WaitUntil([&] { return box.ReadFile("tarvell.log").find("total: 1500") != std::string::npos; }, 20000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForExit(pid, 5000), 255);
  close(reader);
  EXPECT_EQ(Lines(box.ReadFile("tarvell.log")).back().substr(12), "Program halted by signal SIGTERM");
  EXPECT_EQ(box.List(), (std::vector<std::string>{"bin", "files", "list.fifo", "screen", "tarvell.cfg", "tarvell.log"}));
}

}  // namespace
