#include "platform/child_process.h"
#include "platform/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using platform::ChildStreams;
using platform::RunProgram;
using platform::SplitCommandLine;

namespace {

TEST(ChildProcess, CommandLineSplitsAtRunsOfBlanks) {
  EXPECT_EQ(SplitCommandLine(" e -he -y area/GAME.ARJ     file_id.diz"),
            std::vector<std::string>({"e", "-he", "-y", "area/GAME.ARJ", "file_id.diz"}));
  EXPECT_EQ(SplitCommandLine("$(>X).ZIP;a|b   file_id.diz"), std::vector<std::string>({"$(>X).ZIP;a|b", "file_id.diz"}));
  EXPECT_TRUE(SplitCommandLine("").empty());
  EXPECT_TRUE(SplitCommandLine("   ").empty());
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
  RunProgram(program, " e -he  $(>X).ZIP `>Y` a;b   file_id.diz ", ChildStreams::Discarded);
  EXPECT_EQ(Read("args"), "[e][-he][$(>X).ZIP][`>Y`][a;b][file_id.diz]<" + program + ">");
  EXPECT_FALSE(std::ifstream(dir_ + "/X").good());
  EXPECT_FALSE(std::ifstream("X").good());
}

// The SIGINT bit of the child's ignored-signal mask, read by the child itself.
bool ChildIgnoresInterrupt(const std::string& ignored) {
  unsigned long long mask = std::strtoull(ignored.substr(ignored.find(':') + 1).c_str(), nullptr, 16);
  return (mask & (1ull << (SIGINT - 1))) != 0;
}

TEST_F(ChildProcessRun, DiscardedStreamsAndTheBreakKeyBelongToTheChild) {
  std::string program = Script("s=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\necho \"$s\" > " + dir_ +
                               "/streams\ngrep SigIgn /proc/$$/status > " + dir_ + "/ignored\necho noise");
  // This program ignores SIGINT while the child runs; the child gets it in its
  // default state. Started with SIGINT ignored (a background job), the program
  // leaves it ignored for the child too.
  for (bool ignoredAtStart : {false, true}) {
    signal(SIGINT, ignoredAtStart ? SIG_IGN : SIG_DFL);
    platform::InstallBreakSignals();
    RunProgram(program, "", ChildStreams::Discarded);
    EXPECT_EQ(Read("streams"), "/dev/null\n/dev/null\n/dev/null\n");
    std::string ignored = Read("ignored");
    ASSERT_GT(ignored.size(), 8u);
    EXPECT_EQ(ChildIgnoresInterrupt(ignored), ignoredAtStart) << ignored;
  }
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
}

TEST_F(ChildProcessRun, NothingToStartIsIgnored) {
  RunProgram("", " e file", ChildStreams::Discarded);
  RunProgram(dir_ + "/missing", " e file", ChildStreams::Discarded);
  RunProgram(dir_, " e file", ChildStreams::Discarded);  // a directory
  std::string plain = dir_ + "/plain";
  std::ofstream(plain) << "not a program\n";
  RunProgram(plain, "", ChildStreams::Terminal);  // not executable
  SUCCEED();
}

}  // namespace
