#include "catalogue/index_sort.h"

#include <utility>

#include "catalogue/entry_index.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "settings/settings.h"

namespace catalogue {

namespace {
constexpr int kSortLabelColumn = 36;
constexpr const char* kSortLabel = "sort #";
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
    IndexEntry* lower = EntryIndex[1];
    for (int32_t i = 1; i < bound; ++i) {
      IndexEntry* upper = EntryIndex[i + 1];
      auto exchange = [&] {
        EntryIndex[i] = upper;
        EntryIndex[i + 1] = lower;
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
  console::ShowPhaseLabel(kSortLabelColumn, kSortLabel);
  ExchangeSort(SortOrderOf(settings::Settings.SortMode), console::ShowCounter);
  console::WriteTimed(kEndSorting);
}

}  // namespace catalogue
