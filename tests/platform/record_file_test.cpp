/*
 * Writes 1500 records of eight bytes in order, reads some back in jumps, then reads one past the
 * end. Position counts records, not bytes, and each append or read moves it on by one.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"
#include "support/sandbox.h"

namespace {

int failures = 0;
void CountFailure(int) { ++failures; }

std::string RecordText(int n) {
  // Dots fill the number up to the record size: 64 gives "64......". It must have at most 8
  // digits, since the unsigned subtraction would wrap.
  std::string text = std::to_string(n);
  return text + std::string(8 - text.size(), '.');
}

TEST(RecordFile, ReadsRecordsByNumberInAnyOrder) {
  testing_support::Sandbox box;
  const std::string path = box.Path("records");
  constexpr int kCount = 1500;  // several write and read blocks
  platform::RecordFile file(8);
  file.Create(path);
  for (int n = 0; n < kCount; ++n) {
    EXPECT_EQ(file.Position(), n);
    file.Append(RecordText(n).c_str());
  }
  file.Close();
  EXPECT_EQ(box.ReadFile("records").size(), 8u * kCount);

  file.OpenRead(path);
  char record[8];
  // Backwards, forwards from the middle, and across block edges.
  for (int n : {kCount - 1, 1000, 999, 64, 63, 0, 1, 700, 701, 702}) {
    file.Seek(n);
    file.Read(record);
    EXPECT_EQ(std::string(record, 8), RecordText(n));
    EXPECT_EQ(file.Position(), n + 1);
  }

  // A record past the end is a read failure.
  platform::SetIoFailureHook(CountFailure);
  failures = 0;
  file.Seek(kCount);
  file.Read(record);
  platform::SetIoFailureHook(nullptr);
  EXPECT_EQ(failures, 1);
  // The failed read blanks the buffer, so record 702 from the loop does not linger in it.
  EXPECT_EQ(std::string(record, 8), std::string(8, ' '));
  file.Close();
}

}  // namespace
