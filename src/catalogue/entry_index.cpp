#include "catalogue/entry_index.h"

#include <cstring>

#include "console/run_log.h"
#include "console/screen.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/run_driver.h"
#include "run/run_state.h"
#include "settings/settings.h"

namespace catalogue {

EntryIndexTable EntryIndex;
int32_t EntryCount = 0;
int32_t WriteIndex = 1;
bool IndexInUse = false;
platform::RecordFile LineStore(sizeof(LineRecord));
const char* const LineStoreName = "tarvell.tmp";
bool LineStoreNamed = false;

namespace {
constexpr int kScanLabelColumn = 36;
constexpr const char* kScanLabel = "scan #";
constexpr int kExitTooManyEntries = 5;
constexpr std::size_t kCentredWidth = 78;
constexpr const char* kBeginBuilding = "begin of index building...";
constexpr const char* kEndBuilding = "end of index building...";
constexpr const char* kTooManyLogged = "too many files ";
constexpr const char* kTooManyShown = "Too many files ";

std::string LimitText() { return "(max is " + std::to_string(kEntryIndexSize) + ") - Program halted!"; }

// A text with a space added at both ends until it is at least 78 characters long.
std::string Centred(std::string text) {
  while (text.size() < kCentredWidth) text = " " + text + " ";
  return text;
}

// A 5001st entry: nothing of the run is left on disk but the log.
[[noreturn]] void RefuseTooManyEntries() {
  console::WriteTimed(kTooManyLogged + LimitText());
  console::CloseRunLog();
  run::CatalogueFile.Close();
  platform::Delete(settings::Settings.OutputFile);
  LineStore.Close();
  platform::Delete(LineStoreName);
  ReleaseEntries(1, EntryCount);
  platform::WriteLineEnd();
  platform::WriteLineEnd();
  console::WriteScreenLine(Centred(kTooManyShown + LimitText()));
  run::PlannedExit(kExitTooManyEntries);
}
}  // namespace

LineRecord MakeLineRecord(const std::string& line) {
  LineRecord record;
  std::size_t length = line.size() < kLineCapacity ? line.size() : kLineCapacity;
  record.Length = static_cast<uint8_t>(length);
  std::memcpy(record.Text, line.data(), length);
  std::memset(record.Text + length, ' ', kLineCapacity - length);
  return record;
}

std::string LineOf(const LineRecord& record) {
  std::size_t length = record.Length < kLineCapacity ? record.Length : kLineCapacity;
  return std::string(record.Text, length);
}

bool IsContinuationLine(const std::string& line) { return line.empty() || line[0] == ' '; }

void BuildEntryIndex() {
  run::CatalogueFile.OpenRead(settings::Settings.OutputFile);
  LineStoreNamed = true;
  LineStore.Create(LineStoreName);
  ReleaseEntries(1, kEntryIndexSize);
  EntryCount = 0;
  bool entryBegun = false;

  console::ClearProgressRow();
  console::ShowPhaseLabel(kScanLabelColumn, kScanLabel);
  console::WriteTimed(kBeginBuilding);
  IndexInUse = true;
  WriteIndex = 1;

  while (!run::CatalogueFile.AtEnd()) {
    console::ShowCounter(EntryCount + 1);
    std::string line = run::CatalogueFile.ReadLine(kLineCapacity);
    if (!IsContinuationLine(line)) {
      if (EntryCount == kEntryIndexSize) RefuseTooManyEntries();
      if (entryBegun) EntryIndex[EntryCount]->LastRecord = LineStore.Position() - 1;
      IndexEntry* entry = new IndexEntry;
      EntryIndex[EntryCount + 1] = entry;
      ++EntryCount;
      entry->DateKey = DateKeyOf(line, settings::Settings.DateForm);
      entry->NameKey = NameKeyOf(line);
      entry->FirstRecord = entry->LastRecord = LineStore.Position();
      entryBegun = true;
    }
    LineRecord record = MakeLineRecord(line);
    LineStore.Append(reinterpret_cast<const char*>(&record));
  }
  if (entryBegun) EntryIndex[EntryCount]->LastRecord = LineStore.Position() - 1;

  console::WriteTimed(kEndBuilding);
  run::CatalogueFile.Close();
  LineStore.Close();
}

void ReleaseEntries(int32_t first, int32_t last) {
  for (int32_t slot = first; slot <= last; ++slot) {
    delete EntryIndex[slot];
    EntryIndex[slot] = nullptr;
  }
}

void TryCloseLineStore() { LineStore.TryClose(); }

void ReleaseHeldEntries() {
  if (IndexInUse) ReleaseEntries(WriteIndex, EntryCount);
}

void RemoveLineStore() {
  LineStore.Close();
  platform::Delete(LineStoreName);
}

}  // namespace catalogue
