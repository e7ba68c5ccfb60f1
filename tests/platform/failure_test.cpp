/*
 * Checks where a failure code goes: to the innermost live capture of the reporting thread or, when
 * that thread has none, to the hook. The hook is a plain function without state of its own, so it
 * records into a vector at namespace scope, which the fixture empties before each test.
 */
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> hooked;
void RecordFailure(int code) { hooked.push_back(code); }

class IoFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    hooked.clear();
    platform::SetIoFailureHook(RecordFailure);
  }
  void TearDown() override { platform::SetIoFailureHook(nullptr); }
};

TEST_F(IoFailures, ACaptureKeepsTheFirstFailureOfItsThreadFromTheHook) {
  {
    platform::IoFailureCapture capture;
    EXPECT_FALSE(capture.Failed());
    EXPECT_EQ(capture.Code(), -1);
    platform::ReportIoFailure(28);
    platform::ReportIoFailure(5);
    EXPECT_TRUE(capture.Failed());
    EXPECT_EQ(capture.Code(), 28);
    // Another thread has no capture: its failure reaches the hook.
    std::thread([] { platform::ReportIoFailure(300); }).join();
    // 300 arrives as 255: a code too large is clamped, not wrapped to 300 - 256 = 44.
    EXPECT_EQ(hooked, std::vector<int>{255});
  }
  // Without a capture the hook gets it again.
  platform::ReportIoFailure(13);
  EXPECT_EQ(hooked, (std::vector<int>{255, 13}));
}

TEST_F(IoFailures, AnInnerCaptureHandsBackToTheOuterOne) {
  platform::IoFailureCapture outer;
  {
    platform::IoFailureCapture inner;
    platform::ReportIoFailure(2);
    EXPECT_EQ(inner.Code(), 2);
  }
  EXPECT_FALSE(outer.Failed());
  platform::ReportIoFailure(-4);
  // A negative code is kept as 0, which still differs from the -1 of no failure.
  EXPECT_EQ(outer.Code(), 0);
  EXPECT_TRUE(hooked.empty());
}

}  // namespace
