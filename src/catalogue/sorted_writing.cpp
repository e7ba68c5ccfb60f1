/*
 * Rewrites the catalogue as the header followed by each entry's lines, fetched from the line store
 * in slot order. The index must be built and sorted beforehand, because creating the catalogue
 * replaces the text it was built from. Both files are still open on return.
 */
#include "catalogue/sorted_writing.h"

#include "catalogue/entry_index.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "state/catalogue_file.h"
#include "state/entry_index.h"
#include "state/listed_entries.h"
#include "state/settings.h"

namespace catalogue {

using state::EntryIndex;
using state::LineStore;

namespace {
constexpr const char* kBeginWriting = "begin of file writing...";
constexpr const char* kEndWriting = "end of file writing...";
}  // namespace

void WriteSortedCatalogue() {
  state::CatalogueFile.Create(state::CatalogueFileName);
  state::CatalogueFile.WriteLine(state::Settings.Header);
  LineStore.OpenRead(state::LineStoreName);
  console::ShowPhaseLabel(console::Phase::Write);
  console::WriteTimed(kBeginWriting);

  for (int32_t slot = 1; slot <= state::EntryCount; ++slot) {
    state::WriteIndex = slot;
    console::ShowCounter(state::WriteIndex);
    for (const std::string& line : ReadEntryLines(*EntryIndex[slot])) state::CatalogueFile.WriteLine(line);
    // Number counts from 1 in the order of reading, so entry 3 is kept as 2.
    if (state::KeepListedEntries) state::ListOrder.push_back(EntryIndex[slot]->Number - 1);
    // Freed only after its last use, so slots below WriteIndex are empty.
    EntryIndex[slot].reset();
  }
  state::IndexInUse = false;

  console::WriteTimed(kEndWriting);
}

}  // namespace catalogue
