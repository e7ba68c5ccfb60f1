#pragma once
// In-process support for the catalogue phases: a sandbox as the working
// directory, the settings the phases read, the run log open, and every piece of
// run-wide state put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue/entry_index.h"
#include "console/run_log.h"
#include "run/run_state.h"
#include "settings/settings.h"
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
    settings::Settings = settings::SettingsRecord();
    settings::Settings.OutputFile = kCatalogue;
    settings::Settings.DateForm = 'E';
    settings::Settings.SortMode = "D";
    settings::Settings.Header = "Files of the week.";
    ASSERT_TRUE(console::TryOpenRunLog());
  }

  void TearDown() override {
    console::RunLog.TryClose();
    run::CatalogueFile.TryClose();
    catalogue::TryCloseLineStore();
    catalogue::ReleaseEntries(1, catalogue::kEntryIndexSize);
    catalogue::EntryCount = 0;
    catalogue::WriteIndex = 1;
    catalogue::IndexInUse = false;
    catalogue::LineStoreNamed = false;
    ASSERT_EQ(chdir(previous_.c_str()), 0);
  }

  void WriteCatalogue(const std::vector<std::string>& lines) {
    box_.WriteFile(kCatalogue, testing_support::CrLf(lines));
  }

  // The log lines of this test, clock masked.
  std::string Log() {
    console::RunLog.Flush();
    return testing_support::MaskClock(box_.ReadFile(console::RunLogName));
  }

  testing_support::Sandbox box_;

 private:
  std::string previous_;
};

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
