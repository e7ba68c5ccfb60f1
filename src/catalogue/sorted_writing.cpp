#include "catalogue/sorted_writing.h"

#include "catalogue/entry_index.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "run/run_state.h"
#include "settings/settings.h"

namespace catalogue {

namespace {
constexpr int kWriteLabelColumn = 35;
constexpr const char* kWriteLabel = "write #";
constexpr const char* kBeginWriting = "begin of file writing...";
constexpr const char* kEndWriting = "end of file writing...";
}  // namespace

void WriteSortedCatalogue() {
  run::CatalogueFile.Create(settings::Settings.OutputFile);
  run::CatalogueFile.WriteLine(settings::Settings.Header);
  LineStore.OpenRead(LineStoreName);
  console::ShowPhaseLabel(kWriteLabelColumn, kWriteLabel);
  console::WriteTimed(kBeginWriting);

  LineRecord record;
  for (int32_t slot = 1; slot <= EntryCount; ++slot) {
    WriteIndex = slot;
    console::ShowCounter(WriteIndex);
    const IndexEntry& entry = *EntryIndex[slot];
    LineStore.Seek(entry.FirstRecord);
    for (int32_t r = entry.FirstRecord; r <= entry.LastRecord; ++r) {
      LineStore.Read(reinterpret_cast<char*>(&record));
      run::CatalogueFile.WriteLine(LineOf(record));
    }
    delete EntryIndex[slot];
    EntryIndex[slot] = nullptr;
  }
  IndexInUse = false;

  console::WriteTimed(kEndWriting);
}

}  // namespace catalogue
