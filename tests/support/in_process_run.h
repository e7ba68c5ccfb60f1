#pragma once
// In-process support for the phases: a sandbox as the working directory, every
// run-wide record at its start-up value with the run log open, and all of it
// put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/run_log.h"
#include "state/run_state.h"
#include "support/sandbox.h"

namespace testing_support {

class InProcessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    ASSERT_EQ(chdir(box_.Root().c_str()), 0);
    state::ResetRunState();
    ASSERT_TRUE(console::TryOpenRunLog());
  }

  void TearDown() override {
    state::ResetRunState();
    ASSERT_EQ(chdir(previous_.c_str()), 0);
  }

  // The log lines of this test, clock masked.
  std::string Log() {
    state::RunLog.Flush();
    return MaskClock(box_.ReadFile(state::RunLogName));
  }

  Sandbox box_;

 private:
  std::string previous_;
};

}  // namespace testing_support
