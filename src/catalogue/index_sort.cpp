#include "catalogue/index_sort.h"

#include <utility>

#include "catalogue/index_key.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "state/entry_index.h"
#include "state/settings.h"

namespace catalogue {

using state::EntryCount;
using state::EntryIndex;

namespace {
constexpr const char* kBeginSorting = "begin of index sorting...";
constexpr const char* kEndSorting = "end of index sorting...";
}  // namespace

SortOrder SortOrderOf(const std::string& sortMode) {
  if (sortMode == "N") return SortOrder::Name;
  if (sortMode == "DN") return SortOrder::DateName;
  return SortOrder::Date;
}

int32_t ExchangeSort(SortOrder order, void (*showPass)(int32_t)) {
  if (EntryCount < 2) return 0;
  const bool byDate = order == SortOrder::Date || order == SortOrder::DateName;
  int32_t bound = EntryCount;
  bool exchanged;
  do {
    exchanged = false;
    // The entries of slots i and i + 1 are also held in `lower` and `upper`, so
    // that each visit reads one slot only.
    const state::IndexEntry* lower = EntryIndex[1].get();
    for (int32_t i = 1; i < bound; ++i) {
      const state::IndexEntry* upper = EntryIndex[i + 1].get();
      auto exchange = [&] {
        EntryIndex[i].swap(EntryIndex[i + 1]);
        std::swap(lower, upper);
        exchanged = true;
      };
      // Three tests in turn, each on the slots as the one before left them.
      if (byDate && CompareKeys(lower->DateKey, upper->DateKey) > 0) exchange();
      if (order == SortOrder::DateName && CompareKeys(lower->DateKey, upper->DateKey) == 0 &&
          CompareKeys(lower->NameKey, upper->NameKey) < 0)
        exchange();
      if (order == SortOrder::Name && CompareKeys(lower->NameKey, upper->NameKey) < 0) exchange();
      lower = upper;
    }
    --bound;
    showPass(EntryCount - bound + 1);
  } while (exchanged && bound > 1);
  return EntryCount - bound;
}

void SortEntryIndex() {
  console::WriteTimed(kBeginSorting);
  console::ShowPhaseLabel(console::Phase::Sort);
  ExchangeSort(SortOrderOf(state::Settings.SortMode), console::ShowCounter);
  console::WriteTimed(kEndSorting);
}

}  // namespace catalogue
