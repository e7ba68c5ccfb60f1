#include "catalogue/index_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/index_key.h"
#include "state/run_state.h"

namespace {

using state::EntryCount;
using state::EntryIndex;
using catalogue::MergeSort;
using catalogue::SortOrder;

struct Entry {
  std::string name;
  std::string date;
};

std::vector<int32_t> shown;
void RecordPass(int32_t number) { shown.push_back(number); }

// The entries as filled in; an entry's FirstRecord is its position here.
std::vector<Entry> filled;

// Fills slots 1 to n; each entry's FirstRecord is its catalogue position.
void FillIndex(const std::vector<Entry>& entries) {
  state::ClearEntryIndex();
  filled = entries;
  EntryCount = static_cast<int32_t>(entries.size());
  for (int32_t slot = 1; slot <= EntryCount; ++slot) {
    auto entry = std::make_unique<state::IndexEntry>();
    entry->NameKey = entries[slot - 1].name;
    entry->DateKey = catalogue::MakeKey(entries[slot - 1].date);
    entry->FirstRecord = entry->LastRecord = slot - 1;
    EntryIndex.Slots.push_back(std::move(entry));
  }
  shown.clear();
}

// The names in slot order, each with its catalogue position when asked for.
std::vector<std::string> Names(bool withPosition = false) {
  std::vector<std::string> names;
  for (int32_t slot = 1; slot <= EntryCount; ++slot) {
    const int32_t position = EntryIndex[slot]->FirstRecord;
    std::string name = filled[position].name;
    if (withPosition) name += "@" + std::to_string(position);
    names.push_back(name);
  }
  return names;
}

using Names_ = std::vector<std::string>;

class IndexSort : public ::testing::Test {
 protected:
  void TearDown() override { state::ResetRunState(); }
};

TEST_F(IndexSort, OrdersOfTheThreeModes) {
  FillIndex({{"BRAVO", "19950101"}, {"ALPHA", "19950101"}, {"DELTA", "19950101"}});
  MergeSort(SortOrder::Name, RecordPass);
  EXPECT_EQ(Names(), (Names_{"DELTA", "BRAVO", "ALPHA"}));

  FillIndex({{"ALPHA", "19950201"}, {"BRAVO", "19950201"}, {"ZULU", "19950101"}});
  MergeSort(SortOrder::DateName, RecordPass);
  EXPECT_EQ(Names(), (Names_{"ZULU", "BRAVO", "ALPHA"}));

  FillIndex({{"C", "20010101"}, {"A", "19991231"}, {"B", "19850101"}});
  MergeSort(SortOrder::Date, RecordPass);
  EXPECT_EQ(Names(), (Names_{"B", "A", "C"}));

  // The shorter key is the lower one, so name descending puts ABCD first.
  FillIndex({{"ABC", "19950101"}, {"ABCD", "19950101"}, {"abc", "19950101"}});
  MergeSort(SortOrder::Name, RecordPass);
  EXPECT_EQ(Names(), (Names_{"abc", "ABCD", "ABC"}));
}

TEST_F(IndexSort, EqualKeysKeepTheirCatalogueOrder) {
  // Date: the same dates keep their order, names are not looked at.
  FillIndex({{"B", "19950201"}, {"Z", "19950101"}, {"A", "19950201"}, {"Y", "19950101"}, {"C", "19950201"}});
  MergeSort(SortOrder::Date, RecordPass);
  EXPECT_EQ(Names(true), (Names_{"Z@1", "Y@3", "B@0", "A@2", "C@4"}));

  // Name: the same names keep their order, dates are not looked at.
  FillIndex({{"A", "19990101"}, {"B", "19800101"}, {"A", "19800101"}, {"B", "19990101"}});
  MergeSort(SortOrder::Name, RecordPass);
  EXPECT_EQ(Names(true), (Names_{"B@1", "B@3", "A@0", "A@2"}));

  // Date and name: only fully equal keys keep their order.
  FillIndex({{"A", "19950101"}, {"A", "19950101"}, {"B", "19950101"}, {"A", "19940101"}});
  MergeSort(SortOrder::DateName, RecordPass);
  EXPECT_EQ(Names(true), (Names_{"A@3", "B@2", "A@0", "A@1"}));
}

TEST_F(IndexSort, NamesWithoutRegardToCase) {
  // Name keys as index building takes them from entry lines, all of one date.
  struct Case {
    std::vector<std::string> names;
    SortOrder order;
    Names_ sorted;  // catalogue positions in the order that results
  } cases[] = {
      {{"alpha.zip", "BETA.ZIP", "Delta.zip", "gamma.zip"}, SortOrder::Name, {"@3", "@2", "@1", "@0"}},
      {{"alpha.zip", "BETA.ZIP", "Delta.zip", "gamma.zip"}, SortOrder::DateName, {"@3", "@2", "@1", "@0"}},
      // Names in capitals sort by byte as ever: "_" and "[" above the letters.
      {{"A.ZIP", "_A.ZIP", "Z.ZIP", "[X].ZIP"}, SortOrder::Name, {"@1", "@3", "@2", "@0"}},
      // Names that differ only in case are equal and keep their catalogue order.
      {{"game.zip", "GAME.ZIP", "Game.zip", "ZAP.ZIP"}, SortOrder::Name, {"@3", "@0", "@1", "@2"}},
      // The whole name counts: names that share their first 8 characters, or
      // all but the extension, are put in order too.
      {{"GAME0001.ARJ", "GAME0001.ZIP", "GAME00010.ZIP"}, SortOrder::Name, {"@2", "@1", "@0"}},
      {{"linux-6.1.tar.gz", "linux-6.2.tar.gz", "linux-6.10.tar.gz"}, SortOrder::Name, {"@1", "@2", "@0"}},
      {{"synchronet-3.19.zip", "synchronet-3.20-linux.zip"}, SortOrder::DateName, {"@1", "@0"}},
      // The part before the first full stop decides first, as the key of its
      // first 8 characters did: ABC-1.ZIP above ABC.ZIP, ABCD above ABC-1.
      {{"ABC.ZIP", "ABC-1.ZIP", "ABCD.ARJ", "ABC"}, SortOrder::Name, {"@2", "@1", "@0", "@3"}},
  };
  for (const Case& c : cases) {
    FillIndex(std::vector<Entry>(c.names.size(), {"", "19950101"}));
    for (std::size_t i = 0; i < c.names.size(); ++i) EntryIndex[i + 1]->NameKey = catalogue::NameKeyOf(c.names[i]);
    MergeSort(c.order, RecordPass);
    Names_ positions;
    for (int32_t slot = 1; slot <= EntryCount; ++slot)
      positions.push_back("@" + std::to_string(EntryIndex[slot]->FirstRecord));
    EXPECT_EQ(positions, c.sorted) << c.names[0];
  }
}

TEST_F(IndexSort, PassCountsAndCounterValues) {
  // Nothing to compare: no pass, no counter.
  for (int n : {0, 1}) {
    FillIndex(std::vector<Entry>(n, {"A", "19950101"}));
    EXPECT_EQ(MergeSort(SortOrder::Date, RecordPass), 0);
    EXPECT_TRUE(shown.empty());
  }
  // Two entries: one pass, the counter shows 2.
  FillIndex({{"B", "19950102"}, {"A", "19950101"}});
  EXPECT_EQ(MergeSort(SortOrder::Date, RecordPass), 1);
  EXPECT_EQ(shown, (std::vector<int32_t>{2}));
  EXPECT_EQ(Names(), (Names_{"A", "B"}));

  // A pass for each doubling of the runs, in order or not: 26 entries take 5,
  // counting 2 to 6.
  std::vector<Entry> reversed;
  for (char c = 'Z'; c >= 'A'; --c) reversed.push_back({std::string(1, c), std::string("1995010") + c});
  for (bool inOrder : {false, true}) {
    FillIndex(reversed);
    if (inOrder) std::reverse(filled.begin(), filled.end()), FillIndex(filled);
    EXPECT_EQ(MergeSort(SortOrder::Date, RecordPass), 5);
    EXPECT_EQ(shown, (std::vector<int32_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(Names().front(), "A");
    EXPECT_EQ(Names().back(), "Z");
  }
}

// The exchange sort the merge sort replaced, as a model of the order: neighbours
// exchanged on a strict difference by the three tests in turn, each pass one
// slot shorter, until a pass makes no exchange. Gives the catalogue positions.
std::vector<std::size_t> ExchangeSorted(const std::vector<Entry>& entries, SortOrder order) {
  std::vector<std::size_t> e(entries.size());
  for (std::size_t i = 0; i < e.size(); ++i) e[i] = i;
  auto date = [&](std::size_t i) { return entries[e[i]].date; };
  auto name = [&](std::size_t i) { return entries[e[i]].name; };
  const bool byDate = order != SortOrder::Name;
  bool exchanged = true;
  for (std::size_t bound = e.size(); exchanged && bound > 1; --bound) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < bound; ++i) {
      auto exchange = [&] { std::swap(e[i], e[i + 1]), exchanged = true; };
      if (byDate && date(i) > date(i + 1)) exchange();
      if (order == SortOrder::DateName && date(i) == date(i + 1) && name(i) < name(i + 1)) exchange();
      if (order == SortOrder::Name && name(i) < name(i + 1)) exchange();
    }
  }
  return e;
}

// Random keys from small alphabets, so that many are equal: the positions
// after the merge sort are those of a plain stable sort of the keys (10 000
// entries) and those of the old exchange sort (2 000).
TEST_F(IndexSort, ModelCheckAgainstAStableSortOfTheKeys) {
  std::mt19937 random(19);
  auto text = [&random](const char* alphabet, std::size_t longest) {
    std::string t(1 + random() % longest, ' ');
    for (char& c : t) c = alphabet[random() % std::char_traits<char>::length(alphabet)];
    return t;
  };
  for (SortOrder order : {SortOrder::Date, SortOrder::Name, SortOrder::DateName}) {
    for (std::size_t count : {10000u, 2000u, 3u, 17u}) {
      std::vector<Entry> entries;
      for (std::size_t i = 0; i < count; ++i)
        entries.push_back({text("AB.\x01z\xe9", 5) + "@" + std::to_string(i), text("1290", 3)});
      // The position tag makes every name distinct; cut it off for half of them
      // so that equal names occur too.
      for (std::size_t i = 0; i < count; i += 2) entries[i].name.erase(entries[i].name.find('@'));
      FillIndex(entries);
      MergeSort(order, RecordPass);
      std::vector<std::size_t> positions;
      for (int32_t slot = 1; slot <= EntryCount; ++slot)
        positions.push_back(static_cast<std::size_t>(EntryIndex[slot]->FirstRecord));

      std::vector<std::size_t> model(count);
      for (std::size_t i = 0; i < count; ++i) model[i] = i;
      std::stable_sort(model.begin(), model.end(), [&](std::size_t a, std::size_t b) {
        const Entry &x = entries[a], &y = entries[b];
        if (order == SortOrder::Name) return x.name > y.name;
        if (x.date != y.date || order == SortOrder::Date) return x.date < y.date;
        return x.name > y.name;
      });
      ASSERT_EQ(positions, model) << count;
      if (count <= 2000) {
        ASSERT_EQ(positions, ExchangeSorted(entries, order)) << count;
      }
    }
  }
}

TEST(SortOrderOf, TheThreeSettings) {
  EXPECT_EQ(catalogue::SortOrderOf("D"), SortOrder::Date);
  EXPECT_EQ(catalogue::SortOrderOf("N"), SortOrder::Name);
  EXPECT_EQ(catalogue::SortOrderOf("DN"), SortOrder::DateName);
}

}  // namespace
