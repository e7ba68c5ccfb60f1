/*
 * Orders the entry index in memory by a bottom-up merge sort; the stored lines stay where they
 * are, since only the pointers in the slots move. The sort setting is turned into an order, which
 * picks the keys compared in each merge. The index must be built first, as the keys and EntryCount
 * come from there.
 */
#include "catalogue/index_sort.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "catalogue/index_key.h"
#include "console/run_log.h"
#include "console/screen.h"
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
  // Any other text, "D" included, sorts by date.
  return SortOrder::Date;
}

bool GoesBefore(const state::IndexEntry& a, const state::IndexEntry& b, SortOrder order) {
  if (order == SortOrder::Name) return a.NameKey > b.NameKey;
  const int date = CompareKeys(a.DateKey, b.DateKey);
  if (order == SortOrder::Date || date != 0) return date < 0;
  return a.NameKey > b.NameKey;
}

int32_t MergeSort(SortOrder order, void (*showPass)(int32_t)) {
  using Slot = std::unique_ptr<state::IndexEntry>;
  const std::size_t count = static_cast<std::size_t>(EntryCount < 0 ? 0 : EntryCount);
  if (count < 2) return 0;
  const auto before = [order](const Slot& a, const Slot& b) { return GoesBefore(*a, *b, order); };
  // Each pass merges from the slots into `merged`, which then takes the slots'
  // place: between passes the slots hold every entry once.
  std::vector<Slot> merged(count);
  int32_t passes = 0;
  // Five entries take three passes, with widths 1, 2 and 4.
  for (std::size_t width = 1; width < count; width *= 2) {
    // Made anew in each pass, because the swap below exchanges the buffers. Comparing through move
    // iterators only binds references; a pointer moves when it is written to `merged`.
    auto slots = std::make_move_iterator(EntryIndex.Slots.begin());
    for (std::size_t left = 0; left < count; left += 2 * width) {
      // With 5 entries and width 2, left 4 gives middle and right 5: the second run is empty and
      // the last entry moves across alone.
      const std::size_t middle = std::min(left + width, count);
      const std::size_t right = std::min(left + 2 * width, count);
      // std::merge takes from the first run unless the second one's entry goes
      // strictly before: stable.
      std::merge(slots + left, slots + middle, slots + middle, slots + right, merged.begin() + left, before);
    }
    EntryIndex.Slots.swap(merged);
    showPass(++passes + 1);
  }
  return passes;
}

void SortEntryIndex() {
  console::WriteTimed(kBeginSorting);
  console::ShowPhaseLabel(console::Phase::Sort);
  MergeSort(SortOrderOf(state::Settings.SortMode), console::ShowCounter);
  console::WriteTimed(kEndSorting);
}

}  // namespace catalogue
