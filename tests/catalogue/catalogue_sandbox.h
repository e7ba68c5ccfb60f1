#pragma once
// In-process support for the catalogue phases: an in-process run with the
// settings they read, and helpers that look at keys and open descriptors.
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/entry_index.h"
#include "catalogue/index_key.h"
#include "state/run_state.h"
#include "support/in_process_run.h"

namespace catalogue_testing {

constexpr const char* kCatalogue = "FILES.LST";
constexpr std::size_t kRecordSize = 83;

// The catalogue phases' settings on top of an in-process run.
class CatalogueSandbox : public testing_support::InProcessRun {
 protected:
  void SetUp() override {
    InProcessRun::SetUp();
    state::Settings.OutputFile = state::CatalogueFileName = kCatalogue;
    state::Settings.DateForm = 'E';
    state::Settings.SortMode = "D";
    state::Settings.Header = "Files of the week.";
  }

  void WriteCatalogue(const std::vector<std::string>& lines) {
    box_.WriteFile(kCatalogue, testing_support::CrLf(lines));
  }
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
