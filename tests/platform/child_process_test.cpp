#include "platform/child_process.h"
#include "platform/failure.h"
#include "platform/signals.h"
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using platform::ChildEnd;
using platform::ChildStreams;
using platform::ProgramCall;
using platform::RunningChildren;

namespace {

ChildEnd RunChild(const std::string& program, const std::vector<std::string>& arguments,
             ChildStreams streams = ChildStreams::Discarded, const std::string& directory = std::string(),
             int timeLimit = 0) {
  ProgramCall call;
  call.Program = program;
  call.Arguments = arguments;
  call.Streams = streams;
  call.Directory = directory;
  call.TimeLimitSeconds = timeLimit;
  RunningChildren running;
  ChildEnd end = platform::RunProgram(call, running);
  const int startError = errno;
  EXPECT_TRUE(running.NoneRunning());  // never left recorded as running
  errno = startError;
  return end;
}

// True when the process is gone or a zombie (ended, not yet reaped by its parent).
bool ProcessEnded(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(in, line)) return true;
  std::size_t close = line.rfind(')');
  return close == std::string::npos || line.compare(close + 2, 1, "Z") == 0;
}

class ChildProcessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarvell-child-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    if (std::system(command.c_str()) != 0) {
    }
  }
  std::string Script(const std::string& body) const {
    std::string path = dir_ + "/child";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string dir_;
};

TEST_F(ChildProcessRun, ArgumentsReachTheProgramUnchanged) {
  std::string record = dir_ + "/args";
  std::string program = Script("for a; do printf '[%s]' \"$a\" >> " + record + "; done; printf '<%s>' \"$0\" >> " +
                               record);
  EXPECT_EQ(RunChild(program, {"e", "-he", "$(>X).ZIP", "`>Y`", "a;b", "MY GAME.ZIP", " ", "", "file_id.diz"}),
            ChildEnd::Ended);
  EXPECT_EQ(Read("args"), "[e][-he][$(>X).ZIP][`>Y`][a;b][MY GAME.ZIP][ ][][file_id.diz]<" + program + ">");
  EXPECT_FALSE(std::ifstream(dir_ + "/X").good());
  EXPECT_FALSE(std::ifstream("X").good());
}

// The SIGINT bit of the child's ignored-signal mask, read by the child itself.
bool ChildIgnoresInterrupt(const std::string& ignored) {
  unsigned long long mask = std::strtoull(ignored.substr(ignored.find(':') + 1).c_str(), nullptr, 16);
  return (mask & (1ull << (SIGINT - 1))) != 0;
}

TEST_F(ChildProcessRun, StreamsDirectoryGroupAndSignalsOfTheChild) {
  ASSERT_EQ(mkdir((dir_ + "/work").c_str(), 0755), 0);
  std::string program = Script("s=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\necho \"$s\" > " + dir_ +
                               "/streams\ngrep SigIgn /proc/$$/status > " + dir_ + "/ignored\npwd > " + dir_ +
                               "/where\nread -r pid comm state ppid group rest < /proc/$$/stat\necho $group > " + dir_ +
                               "/group\necho $$ > " + dir_ +
                               "/pid\necho noise");
  // The child gets SIGINT in its default state; started with SIGINT ignored (a
  // background job), the program leaves it ignored for the child too.
  for (bool ignoredAtStart : {false, true}) {
    signal(SIGINT, ignoredAtStart ? SIG_IGN : SIG_DFL);
    platform::InstallBreakSignals();
    EXPECT_EQ(RunChild(program, {}, ChildStreams::Discarded, dir_ + "/work"), ChildEnd::Ended);
    EXPECT_EQ(Read("streams"), "/dev/null\n/dev/null\n/dev/null\n");
    EXPECT_EQ(Read("where"), dir_ + "/work\n");
    EXPECT_EQ(Read("group"), Read("pid"));  // a process group of its own
    std::string ignored = Read("ignored");
    ASSERT_GT(ignored.size(), 8u);
    EXPECT_EQ(ChildIgnoresInterrupt(ignored), ignoredAtStart) << ignored;
  }
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(s, SIG_DFL);
}

TEST_F(ChildProcessRun, NothingToStartIsIgnoredAndAFailedStartSaysWhy) {
  EXPECT_EQ(RunChild("", {"e", "file"}), ChildEnd::NotStarted);
  std::string plain = dir_ + "/plain";
  std::ofstream(plain) << "not a program\n";
  const std::string noInterpreter = dir_ + "/no-interpreter";
  std::ofstream(noInterpreter) << "#!/nonexistent/sh\n";
  chmod(noInterpreter.c_str(), 0755);
  struct Case {
    std::string program;
    std::string directory;
    int error;
  } cases[] = {
      {dir_ + "/missing", "", ENOENT},
      {dir_, "", EACCES},  // a directory
      {plain, "", EACCES},  // not executable
      {noInterpreter, "", ENOENT},
      {Script("exit 0"), dir_ + "/no-such-dir", ENOENT},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(RunChild(c.program, {}, ChildStreams::Terminal, c.directory), ChildEnd::StartFailed) << c.program;
    EXPECT_EQ(errno, c.error) << c.program;
  }
}

TEST_F(ChildProcessRun, PastTheTimeLimitTheWholeGroupIsEnded) {
  // Deaf to SIGTERM, with a grandchild that is deaf too: only SIGKILL ends them.
  std::string program = Script("trap '' TERM\nsleep 30 &\necho $! > " + dir_ + "/grandchild\necho $$ > " + dir_ +
                               "/pid\nwait\nwait");
  EXPECT_EQ(RunChild(program, {}, ChildStreams::Discarded, std::string(), 1), ChildEnd::TimedOut);
  std::string grandchild = Read("grandchild"), pid = Read("pid");
  ASSERT_FALSE(grandchild.empty());
  EXPECT_TRUE(ProcessEnded(pid.substr(0, pid.size() - 1)));  // reaped
  // SIGKILL reaches the rest of the group at once, but it dies a moment later.
  bool ended = false;
  for (int tries = 0; tries < 500 && !ended; ++tries) {
    ended = ProcessEnded(grandchild.substr(0, grandchild.size() - 1));
    if (!ended) usleep(10000);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(RunChild(Script("exit 3"), {}, ChildStreams::Discarded, std::string(), 1), ChildEnd::Ended);
}

// The break hook of these tests: records the signal and ends the children,
// as the exit handler does.
RunningChildren* hookChildren = nullptr;
std::vector<int> hookSignals;
void RecordBreak(int signal) {
  hookSignals.push_back(signal);
  if (hookChildren) hookChildren->EndAll();
}

// Runs the programs on workers of their own, each in its slot, while this
// thread waits as the harvest does: for the workers, acting on a break at once.
std::vector<ChildEnd> RunOnWorkers(const std::vector<std::string>& programs, RunningChildren& running) {
  platform::WorkerPool pool(programs.size());
  running.Reset(programs.size());
  std::vector<ChildEnd> ends(programs.size(), ChildEnd::NotStarted);
  for (std::size_t i = 0; i < programs.size(); ++i)
    pool.Submit(i, [&, i](std::size_t worker) {
      ProgramCall call;
      call.Program = programs[i];
      ends[i] = platform::RunProgram(call, running, worker);
    });
  for (std::size_t finished = 0; finished < programs.size();) {
    finished += pool.TakeFinished(-1).size();
    platform::CheckBreak();
  }
  return ends;
}

TEST_F(ChildProcessRun, ABreakWhileChildrenRunReachesTheHookAtOnce) {
  signal(SIGINT, SIG_DFL);
  platform::InstallBreakSignals();
  platform::SetBreakHook(RecordBreak);
  struct Case {
    const char* body;
    int signal;
  } cases[] = {
      {"trap '' TERM\nkill -TERM $PPID\nsleep 30", SIGTERM},  // the hook ends the child
      {"kill -HUP $PPID\nsleep 30", SIGHUP},
      {"kill -INT $$\nsleep 30", SIGINT},  // a child killed by SIGINT counts as a press
  };
  for (const Case& c : cases) {
    hookSignals.clear();
    RunningChildren running;
    hookChildren = &running;
    EXPECT_EQ(RunOnWorkers({Script(c.body)}, running), std::vector<ChildEnd>{ChildEnd::Ended}) << c.body;
    EXPECT_EQ(hookSignals, std::vector<int>{c.signal}) << c.body;
    EXPECT_TRUE(running.NoneRunning());
  }
  hookChildren = nullptr;
  platform::SetBreakHook(nullptr);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(s, SIG_DFL);
}

// An archiver killed by SIGINT is a press: the waiting thread acts on it at
// once, even while the worker goes on with the archive's next archiver.
TEST_F(ChildProcessRun, AChildKilledBySigintWakesTheWaitWhileItsWorkerGoesOn) {
  signal(SIGINT, SIG_DFL);
  platform::InstallBreakSignals();
  platform::SetBreakHook(RecordBreak);
  hookSignals.clear();
  RunningChildren running(1);
  hookChildren = &running;
  ChildEnd first = ChildEnd::NotStarted, second = ChildEnd::NotStarted;
  {
    platform::WorkerPool pool(1);
    pool.Submit(0, [&](std::size_t worker) {
      ProgramCall call;
      call.Program = Script("[ \"$1\" = first ] && kill -INT $$\nsleep 30");
      call.Arguments = {"first"};
      first = platform::RunProgram(call, running, worker);
      call.Arguments = {"second"};
      call.TimeLimitSeconds = 10;  // reached only when the break waits for the worker
      second = platform::RunProgram(call, running, worker);
    });
    while (pool.TakeFinished(-1).empty()) platform::CheckBreak();
    platform::CheckBreak();
  }
  EXPECT_EQ(first, ChildEnd::Ended);
  EXPECT_NE(second, ChildEnd::TimedOut);
  EXPECT_EQ(hookSignals, std::vector<int>{SIGINT});
  EXPECT_TRUE(running.NoneRunning());
  hookChildren = nullptr;
  platform::SetBreakHook(nullptr);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(s, SIG_DFL);
}

TEST_F(ChildProcessRun, EndAllEndsEveryGroupAndLetsNoneStartAfterwards) {
  // Four children on four workers, one deaf to SIGTERM with a deaf grandchild;
  // the last to start asks for the break once all four run.
  platform::InstallBreakSignals();
  platform::SetBreakHook(RecordBreak);
  hookSignals.clear();
  std::vector<std::string> programs;
  for (int i = 0; i < 4; ++i) {
    std::string body = "echo $$ > " + dir_ + "/pid" + std::to_string(i) + "\n";
    if (i == 0) body += "trap '' TERM\n(trap '' TERM; sleep 30) &\necho $! > " + dir_ + "/grandchild\n";
    if (i == 3) body += "while [ $(ls " + dir_ + " | grep -c '^pid') -lt 4 ]; do sleep 0.01; done\nkill -TERM $PPID\n";
    body += "sleep 30\nwait";
    std::string path = dir_ + "/child" + std::to_string(i);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    programs.push_back(path);
  }
  RunningChildren running;
  hookChildren = &running;
  EXPECT_EQ(RunOnWorkers(programs, running), std::vector<ChildEnd>(4, ChildEnd::Ended));
  EXPECT_EQ(hookSignals, std::vector<int>{SIGTERM});
  EXPECT_TRUE(running.NoneRunning());
  for (const char* name : {"pid0", "pid1", "pid2", "pid3", "grandchild"}) {
    std::string pid = Read(name);
    ASSERT_FALSE(pid.empty()) << name;
    bool ended = false;
    for (int tries = 0; tries < 500 && !ended; ++tries) {
      ended = ProcessEnded(pid.substr(0, pid.size() - 1));
      if (!ended) usleep(10000);
    }
    EXPECT_TRUE(ended) << name;
  }
  // Once ended, nothing starts any more.
  ProgramCall call;
  call.Program = Script("echo started > " + dir_ + "/late");
  EXPECT_EQ(platform::RunProgram(call, running, 0), ChildEnd::NotStarted);
  EXPECT_EQ(Read("late"), "");
  hookChildren = nullptr;
  platform::SetBreakHook(nullptr);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(s, SIG_DFL);
}

TEST_F(ChildProcessRun, AServerGetsTheSocketAndEndsWithEndServerOrEndAll) {
  // The server echoes what comes on its standard input (the socket) back to it.
  ProgramCall call;
  call.Program = Script("echo $$ > " + dir_ + "/pid$1\nexec cat <&0 >&0");
  RunningChildren running(2);
  platform::ServerChild first, second;
  call.Arguments = {"0"};
  ASSERT_TRUE(platform::StartServer(call, running, 0, first));
  call.Arguments = {"1"};
  ASSERT_TRUE(platform::StartServer(call, running, 1, second));
  EXPECT_FALSE(running.NoneRunning());
  ASSERT_EQ(write(first.Channel, "ping", 4), 4);
  std::string echoed;
  for (int tries = 0; tries < 500 && echoed.size() < 4; ++tries) {
    char bytes[16];
    const ssize_t got = read(first.Channel, bytes, sizeof bytes);
    if (got > 0) echoed.append(bytes, static_cast<std::size_t>(got));
    else usleep(10000);
  }
  EXPECT_EQ(echoed, "ping");
  while (Read("pid0").empty() || Read("pid1").empty()) usleep(10000);

  // EndServer ends and reaps one at once; EndAll the other, reaped there.
  platform::EndServer(first, running, 0);
  EXPECT_EQ(first.Pid, 0);
  EXPECT_EQ(first.Channel, -1);
  EXPECT_TRUE(ProcessEnded(Read("pid0").substr(0, Read("pid0").size() - 1)));
  running.EndAll();
  EXPECT_TRUE(running.NoneRunning());
  EXPECT_TRUE(ProcessEnded(Read("pid1").substr(0, Read("pid1").size() - 1)));
  // Its record left behind is harmless, and nothing starts any more.
  platform::EndServer(second, running, 1);
  EXPECT_EQ(second.Pid, 0);
  EXPECT_FALSE(platform::StartServer(call, running, 1, second));
}

}  // namespace
