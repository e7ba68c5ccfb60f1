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
using state::kLineCapacity;
using state::LineRecord;
using state::LineStore;
using state::LineStoreName;

namespace {
constexpr const char* kBeginBuilding = "begin of index building...";
constexpr const char* kEndBuilding = "end of index building...";
constexpr const char* kTooManyLogged = "too many files ";
constexpr const char* kTooManyShown = "Too many files ";
constexpr std::size_t kRecordSize = sizeof(LineRecord);

std::string LimitText() { return "(max is " + std::to_string(state::Settings.MaxFiles) + ") - Program halted!"; }

// An entry past the limit: nothing of the run is left on disk but the log
// (PlannedExit erases the list being written; the last good one stays).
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

void StoreLine(const std::string& line) {
  for (const LineRecord& record : LineRecordsOf(line)) LineStore.Append(reinterpret_cast<const char*>(&record));
}

state::IndexEntry& BeginEntry() {
  if (EntryCount == state::Settings.MaxFiles) RefuseTooManyEntries();
  if (EntryCount > 0) EntryIndex[EntryCount]->LastRecord = LineStore.Position() - 1;
  // The slot is added and filled before the count grows, so that the exit
  // handler always finds slots 1 to EntryCount filled.
  EntryIndex.Slots.push_back(std::make_unique<state::IndexEntry>());
  ++EntryCount;
  state::IndexEntry& entry = *EntryIndex[EntryCount];
  entry.FirstRecord = entry.LastRecord = LineStore.Position();
  entry.Number = EntryCount;
  return entry;
}
}  // namespace

int32_t RecordsForLength(std::size_t length) {
  if (length <= kLineCapacity) return 1;
  return 1 + static_cast<int32_t>((length - kLineCapacity + kRecordSize - 1) / kRecordSize);
}

std::vector<LineRecord> LineRecordsOf(const std::string& line) {
  const std::size_t length = line.size() < state::kLongestStoredLine ? line.size() : state::kLongestStoredLine;
  // The characters completed with spaces to fill every record of the line.
  std::string text = line.substr(0, length);
  const std::size_t records = static_cast<std::size_t>(RecordsForLength(length));
  text.resize(records * kRecordSize - 1, ' ');
  std::vector<LineRecord> result(records);
  result[0].Length = static_cast<uint8_t>(length);
  std::memcpy(result[0].Text, text.data(), kLineCapacity);
  for (std::size_t r = 1; r < records; ++r)
    std::memcpy(&result[r], text.data() + kLineCapacity + (r - 1) * kRecordSize, kRecordSize);
  return result;
}

std::string LineOf(const LineRecord& record) {
  std::size_t length = record.Length < kLineCapacity ? record.Length : kLineCapacity;
  return std::string(record.Text, length);
}

std::vector<std::string> ReadEntryLines(const state::IndexEntry& entry) {
  std::vector<std::string> lines;
  LineStore.Seek(entry.FirstRecord);
  LineRecord record;
  for (int32_t r = entry.FirstRecord; r <= entry.LastRecord; ++r) {
    LineStore.Read(reinterpret_cast<char*>(&record));
    const std::size_t length = record.Length;
    std::string line = LineOf(record);
    // A longer line goes on through the records after its first.
    for (int32_t more = RecordsForLength(length) - 1; more > 0 && r < entry.LastRecord; --more) {
      ++r;
      LineStore.Read(reinterpret_cast<char*>(&record));
      line.append(reinterpret_cast<const char*>(&record), kRecordSize);
    }
    if (line.size() > length) line.resize(length);
    lines.push_back(line);
  }
  return lines;
}

void BuildEntryIndex() {
  state::CatalogueFile.OpenRead(state::CatalogueFileName);
  state::LineStoreNamed = true;
  LineStore.Create(LineStoreName);
  state::ClearEntryIndex();
  EntryCount = 0;

  console::ShowPhaseLabel(console::Phase::Scan);
  console::WriteTimed(kBeginBuilding);
  state::IndexInUse = true;
  state::WriteIndex = 1;

  // The line that began the current entry, while it is the latest line read: a
  // line with a blank name column right under it makes it a long-name line.
  std::string entryFirstLine;
  bool latestBeganEntry = false;
  while (!state::CatalogueFile.AtEnd()) {
    console::ShowCounter(EntryCount + 1);
    std::string line = state::CatalogueFile.ReadLine(state::kLongestStoredLine);
    if (latestBeganEntry && HasBlankNameColumn(line)) {
      state::IndexEntry& entry = *EntryIndex[EntryCount];
      entry.DateKey = DateKeyOf(line, state::Settings.DateForm);
      entry.NameKey = NameKeyOf(entryFirstLine);
      latestBeganEntry = false;
    } else if (!IsContinuationLine(line)) {
      state::IndexEntry& entry = BeginEntry();
      entry.DateKey = DateKeyOf(line, state::Settings.DateForm);
      entry.NameKey = NameKeyOf(NameColumnOf(line));
      entryFirstLine = line;
      latestBeganEntry = true;
    } else {
      latestBeganEntry = false;
    }
    StoreLine(line);
  }
  if (EntryCount > 0) EntryIndex[EntryCount]->LastRecord = LineStore.Position() - 1;

  console::WriteTimed(kEndBuilding);
  state::CatalogueFile.Close();
  LineStore.Close();
}

void RemoveLineStore() {
  LineStore.Close();
  platform::Delete(LineStoreName);
}

}  // namespace catalogue
