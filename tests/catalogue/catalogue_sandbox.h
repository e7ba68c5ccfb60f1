#pragma once
// In-process support for the catalogue phases: a sandbox as the working
// directory, the settings the phases read, the run log open, and every piece of
// run-wide state put back afterwards.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue/entry_index.h"
#include "catalogue/index_key.h"
#include "console/run_log.h"
#include "state/run_state.h"
#include "support/sandbox.h"

namespace catalogue_testing {

constexpr const char* kCatalogue = "FILES.LST";
constexpr std::size_t kRecordSize = 83;

class CatalogueSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    ASSERT_EQ(chdir(box_.Root().c_str()), 0);
    state::ResetRunState();
    state::Settings.OutputFile = kCatalogue;
    state::Settings.DateForm = 'E';
    state::Settings.SortMode = "D";
    state::Settings.Header = "Files of the week.";
    ASSERT_TRUE(console::TryOpenRunLog());
  }

  void TearDown() override {
    state::ResetRunState();
    ASSERT_EQ(chdir(previous_.c_str()), 0);
  }

  void WriteCatalogue(const std::vector<std::string>& lines) {
    box_.WriteFile(kCatalogue, testing_support::CrLf(lines));
  }

  // The log lines of this test, clock masked.
  std::string Log() {
    state::RunLog.Flush();
    return testing_support::MaskClock(box_.ReadFile(state::RunLogName));
  }

  testing_support::Sandbox box_;

 private:
  std::string previous_;
};

// Whether a key is the key of that text (at most 8 characters).
inline ::testing::AssertionResult KeyIs(const state::IndexKey& key, const std::string& text) {
  if (catalogue::CompareKeys(key, catalogue::MakeKey(text)) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the key is not that of \"" << text << "\"";
}

// The number of descriptors this process has open.
inline int OpenDescriptors() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  while (dirent* entry = fds ? readdir(fds) : nullptr)
    if (entry->d_name[0] != '.') ++count;
  if (fds) closedir(fds);
  return count - 1;  // the one reading the list
}

// An entry line in the harvest's form: name, size, date, description, code.
inline std::string EntryLine(const std::string& name, const std::string& date,
                             const std::string& description = "a description") {
  std::string line = name + std::string(12 - name.size(), ' ') + "    12345  " + date + "  " + description;
  return line + std::string(76 - line.size(), ' ') + " GAM";
}

inline std::string ContinuationLine(const std::string& text) {
  std::string line = "  " + text;
  return line + std::string(76 - line.size(), ' ') + "   .";
}

}  // namespace catalogue_testing
