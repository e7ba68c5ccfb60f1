#include "catalogue/entry_index.h"

#include <cstring>
#include <memory>

#include "catalogue/index_key.h"
#include "console/exit_handler.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "platform/files.h"
#include "state/catalogue_file.h"
#include "state/settings.h"

namespace catalogue {

using state::EntryCount;
using state::EntryIndex;
using state::kEntryIndexSize;
using state::kLineCapacity;
using state::LineRecord;
using state::LineStore;
using state::LineStoreName;

namespace {
constexpr const char* kBeginBuilding = "begin of index building...";
constexpr const char* kEndBuilding = "end of index building...";
constexpr const char* kTooManyLogged = "too many files ";
constexpr const char* kTooManyShown = "Too many files ";

std::string LimitText() { return "(max is " + std::to_string(kEntryIndexSize) + ") - Program halted!"; }

// The record of a line cut to 82 characters.
LineRecord MakeLineRecord(const std::string& line) {
  LineRecord record;
  std::size_t length = line.size() < kLineCapacity ? line.size() : kLineCapacity;
  record.Length = static_cast<uint8_t>(length);
  std::memcpy(record.Text, line.data(), length);
  std::memset(record.Text + length, ' ', kLineCapacity - length);
  return record;
}

// A 5001st entry: nothing of the run is left on disk but the log (PlannedExit
// erases the list being written; the last good one stays).
[[noreturn]] void RefuseTooManyEntries() {
  console::WriteTimed(kTooManyLogged + LimitText());
  console::CloseRunLog();
  state::CatalogueFile.Close();
  LineStore.Close();
  platform::Delete(LineStoreName);
  state::ReleaseEntries(1, EntryCount);
  console::ShowLimitMessage(kTooManyShown + LimitText());
  console::Halt(console::ExitCode::TooManyFiles, {}, {});
}
}  // namespace

std::string LineOf(const LineRecord& record) {
  std::size_t length = record.Length < kLineCapacity ? record.Length : kLineCapacity;
  return std::string(record.Text, length);
}

bool IsContinuationLine(const std::string& line) { return line.empty() || line[0] == ' '; }

void BuildEntryIndex() {
  state::CatalogueFile.OpenRead(state::CatalogueFileName);
  state::LineStoreNamed = true;
  LineStore.Create(LineStoreName);
  state::ReleaseEntries(1, kEntryIndexSize);
  EntryCount = 0;
  bool entryBegun = false;

  console::ShowPhaseLabel(console::Phase::Scan);
  console::WriteTimed(kBeginBuilding);
  state::IndexInUse = true;
  state::WriteIndex = 1;

  while (!state::CatalogueFile.AtEnd()) {
    console::ShowCounter(EntryCount + 1);
    std::string line = state::CatalogueFile.ReadLine(kLineCapacity);
    if (!IsContinuationLine(line)) {
      if (EntryCount == kEntryIndexSize) RefuseTooManyEntries();
      if (entryBegun) EntryIndex[EntryCount]->LastRecord = LineStore.Position() - 1;
      EntryIndex[EntryCount + 1] = std::make_unique<state::IndexEntry>();
      ++EntryCount;
      state::IndexEntry& entry = *EntryIndex[EntryCount];
      entry.DateKey = DateKeyOf(line, state::Settings.DateForm);
      entry.NameKey = NameKeyOf(line);
      entry.FirstRecord = entry.LastRecord = LineStore.Position();
      entry.Number = EntryCount;
      entryBegun = true;
    }
    LineRecord record = MakeLineRecord(line);
    LineStore.Append(reinterpret_cast<const char*>(&record));
  }
  if (entryBegun) EntryIndex[EntryCount]->LastRecord = LineStore.Position() - 1;

  console::WriteTimed(kEndBuilding);
  state::CatalogueFile.Close();
  LineStore.Close();
}

void RemoveLineStore() {
  LineStore.Close();
  platform::Delete(LineStoreName);
}

}  // namespace catalogue
