#include "catalogue/index_sort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/index_key.h"
#include "state/run_state.h"

namespace {

using state::EntryCount;
using state::EntryIndex;
using catalogue::ExchangeSort;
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
  state::ReleaseEntries(1, state::kEntryIndexSize);
  filled = entries;
  EntryCount = static_cast<int32_t>(entries.size());
  for (int32_t slot = 1; slot <= EntryCount; ++slot) {
    auto entry = std::make_unique<state::IndexEntry>();
    entry->NameKey = catalogue::MakeKey(entries[slot - 1].name);
    entry->DateKey = catalogue::MakeKey(entries[slot - 1].date);
    entry->FirstRecord = entry->LastRecord = slot - 1;
    EntryIndex[slot] = std::move(entry);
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
  ExchangeSort(SortOrder::Name, RecordPass);
  EXPECT_EQ(Names(), (Names_{"DELTA", "BRAVO", "ALPHA"}));

  FillIndex({{"ALPHA", "19950201"}, {"BRAVO", "19950201"}, {"ZULU", "19950101"}});
  ExchangeSort(SortOrder::DateName, RecordPass);
  EXPECT_EQ(Names(), (Names_{"ZULU", "BRAVO", "ALPHA"}));

  FillIndex({{"C", "20010101"}, {"A", "19991231"}, {"B", "19850101"}});
  ExchangeSort(SortOrder::Date, RecordPass);
  EXPECT_EQ(Names(), (Names_{"B", "A", "C"}));

  // The shorter key is the lower one, so name descending puts ABCD first.
  FillIndex({{"ABC", "19950101"}, {"ABCD", "19950101"}, {"abc", "19950101"}});
  ExchangeSort(SortOrder::Name, RecordPass);
  EXPECT_EQ(Names(), (Names_{"abc", "ABCD", "ABC"}));
}

TEST_F(IndexSort, EqualKeysKeepTheirCatalogueOrder) {
  // Date: the same dates keep their order, names are not looked at.
  FillIndex({{"B", "19950201"}, {"Z", "19950101"}, {"A", "19950201"}, {"Y", "19950101"}, {"C", "19950201"}});
  ExchangeSort(SortOrder::Date, RecordPass);
  EXPECT_EQ(Names(true), (Names_{"Z@1", "Y@3", "B@0", "A@2", "C@4"}));

  // Name: the same names keep their order, dates are not looked at.
  FillIndex({{"A", "19990101"}, {"B", "19800101"}, {"A", "19800101"}, {"B", "19990101"}});
  ExchangeSort(SortOrder::Name, RecordPass);
  EXPECT_EQ(Names(true), (Names_{"B@1", "B@3", "A@0", "A@2"}));

  // Date and name: only fully equal keys keep their order.
  FillIndex({{"A", "19950101"}, {"A", "19950101"}, {"B", "19950101"}, {"A", "19940101"}});
  ExchangeSort(SortOrder::DateName, RecordPass);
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
  };
  for (const Case& c : cases) {
    FillIndex(std::vector<Entry>(c.names.size(), {"", "19950101"}));
    for (std::size_t i = 0; i < c.names.size(); ++i) EntryIndex[i + 1]->NameKey = catalogue::NameKeyOf(c.names[i]);
    ExchangeSort(c.order, RecordPass);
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
    EXPECT_EQ(ExchangeSort(SortOrder::Date, RecordPass), 0);
    EXPECT_TRUE(shown.empty());
  }
  // Already in order: one pass without exchange, the counter shows 2.
  FillIndex({{"A", "19950101"}, {"B", "19950102"}, {"C", "19950103"}, {"D", "19950104"}});
  EXPECT_EQ(ExchangeSort(SortOrder::Date, RecordPass), 1);
  EXPECT_EQ(shown, (std::vector<int32_t>{2}));

  // Two entries: one pass.
  FillIndex({{"B", "19950102"}, {"A", "19950101"}});
  EXPECT_EQ(ExchangeSort(SortOrder::Date, RecordPass), 1);
  EXPECT_EQ(shown, (std::vector<int32_t>{2}));

  // Exactly reversed, all keys distinct: EntryCount - 1 passes, counting 2 to EntryCount.
  std::vector<Entry> reversed;
  for (char c = 'Z'; c >= 'A'; --c) reversed.push_back({std::string(1, c), std::string("1995010") + c});
  FillIndex(reversed);
  EXPECT_EQ(ExchangeSort(SortOrder::Date, RecordPass), 25);
  std::vector<int32_t> expected;
  for (int32_t k = 2; k <= 26; ++k) expected.push_back(k);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Names().front(), "A");
  EXPECT_EQ(Names().back(), "Z");

  // One entry out of place at the end: the early stop ends the sort after the
  // pass that makes no exchange.
  FillIndex({{"B", "2"}, {"C", "3"}, {"D", "4"}, {"E", "5"}, {"A", "1"}});
  EXPECT_EQ(ExchangeSort(SortOrder::Date, RecordPass), 4);
  FillIndex({{"E", "5"}, {"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}});
  EXPECT_EQ(ExchangeSort(SortOrder::Date, RecordPass), 2);
  EXPECT_EQ(Names(), (Names_{"A", "B", "C", "D", "E"}));
}

TEST(SortOrderOf, TheThreeSettings) {
  EXPECT_EQ(catalogue::SortOrderOf("D"), SortOrder::Date);
  EXPECT_EQ(catalogue::SortOrderOf("N"), SortOrder::Name);
  EXPECT_EQ(catalogue::SortOrderOf("DN"), SortOrder::DateName);
}

}  // namespace
