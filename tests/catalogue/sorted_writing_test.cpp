/*
 * Takes small catalogues through index building, sorting and writing, and compares the resulting
 * file with the expected lines byte for byte. The phases hand their work on through the shared run
 * state and the line store, so they have to run in this order. The written file must hold the
 * header, then the entries in sorted order, each followed by its own lines unchanged. The tests
 * vary the sort mode, the long-name lines, the lines before the first entry and a catalogue
 * without entries.
 */
#include "catalogue/sorted_writing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_sandbox.h"
#include "catalogue/entry_index.h"
#include "catalogue/index_sort.h"

namespace {

using testing_support::CrLf;
using catalogue_testing::CatalogueSandbox;
using catalogue_testing::ContinuationLine;
using catalogue_testing::EntryLine;
using catalogue_testing::kCatalogue;
using catalogue_testing::OpenDescriptors;

class SortedWriting : public CatalogueSandbox {
 protected:
  // The three phases as the run driver calls them; the catalogue stays open.
  std::string Rewrite(const std::vector<std::string>& catalogue) {
    WriteCatalogue(catalogue);
    // Taken after the catalogue is written and before the first phase, so that only descriptors
    // opened by the phases make a difference.
    descriptorsBefore_ = OpenDescriptors();
    catalogue::BuildEntryIndex();
    catalogue::SortEntryIndex();
    catalogue::WriteSortedCatalogue();
    // The catalogue is still open at this point, and output held in its buffer would be missing
    // from the file read next.
    state::CatalogueFile.Flush();
    return box_.ReadFile(kCatalogue);
  }

  int descriptorsBefore_ = 0;
};

TEST_F(SortedWriting, EntriesInSlotOrderEachWithItsLinesAsRead) {
  const std::string a1 = EntryLine("ALPHA.ZIP", "03-14-95"), a2 = ContinuationLine("alpha two");
  const std::string b1 = EntryLine("BRAVO.ZIP", "06-01-88");
  const std::string c1 = EntryLine("CHARLIE.ZIP", "12-31-01"), c3 = "  short line with trailing   ";
  // The blanks at the end of c3 must come back too. Records are filled up with blanks, so only the
  // stored length tells the line's own blanks from the filling.
  std::string result = Rewrite({a1, a2, b1, c1, "", c3});

  // The sandbox sets mode "D", oldest first: 1988, 1995, then 2001, the year that "01" stands for.
  EXPECT_EQ(result, CrLf({"Files of the week.", b1, a1, a2, c1, "", c3}));  // 7 lines
  // Writing empties the slots but leaves the count at 3, so the count no longer says that there
  // are entries to read.
  for (int32_t slot = 1; slot <= state::EntryCount; ++slot) ASSERT_EQ(state::EntryIndex[slot], nullptr);
  EXPECT_EQ(state::EntryCount, 3);
  EXPECT_EQ(state::WriteIndex, 3);
  EXPECT_FALSE(state::IndexInUse);
  EXPECT_EQ(OpenDescriptors(), descriptorsBefore_ + 2);  // the catalogue and the line store stay open
  EXPECT_EQ(Log(), CrLf({"# hh:mm:ss  begin of index building...", "# hh:mm:ss  end of index building...",
                         "# hh:mm:ss  begin of index sorting...", "# hh:mm:ss  end of index sorting...",
                         "# hh:mm:ss  begin of file writing...", "# hh:mm:ss  end of file writing..."}));
}

TEST_F(SortedWriting, EachSortMode) {
  const std::string alpha = EntryLine("ALPHA.ZIP", "02-01-95"), bravo = EntryLine("BRAVO.ZIP", "02-01-95");
  const std::string zulu = EntryLine("ZULU.ZIP", "01-01-95"), more = ContinuationLine("zulu");
  struct Case {
    const char* mode;
    std::vector<std::string> lines;
  } cases[] = {
      {"D", {zulu, more, alpha, bravo}},
      {"N", {zulu, more, bravo, alpha}},
      {"DN", {zulu, more, bravo, alpha}},
  };
  for (const Case& c : cases) {
    state::Settings.SortMode = c.mode;
    std::vector<std::string> expected = {"Files of the week."};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(Rewrite({alpha, bravo, zulu, more}), CrLf(expected)) << c.mode;
  }
}

TEST_F(SortedWriting, LongNameLinesMoveWithTheirEntries) {
  // The long-name line stays right above its entry line, whatever its length;
  // its entry sorts by the whole name and the entry line's date.
  const std::string game = EntryLine("GAME.ZIP", "02-01-95");
  // 250 + 4 = 254 characters, one below the 255 that are kept of a line, so this name comes
  // through uncut.
  const std::string longName = "doom2_final_v1.9.zip", longest = std::string(250, 'z') + ".zip";
  const std::string doom = EntryLine("", "01-01-95"), doomMore = ContinuationLine("doom");
  const std::string last = EntryLine("", "02-01-95");
  struct Case {
    const char* mode;
    std::vector<std::string> lines;
  } cases[] = {
      {"D", {longName, doom, doomMore, game, longest, last}},
      {"N", {longest, last, game, longName, doom, doomMore}},
      {"DN", {longName, doom, doomMore, longest, last, game}},
  };
  for (const Case& c : cases) {
    state::Settings.SortMode = c.mode;
    std::vector<std::string> expected = {"Files of the week."};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    const std::string once = Rewrite({game, longName, doom, doomMore, longest, last});
    EXPECT_EQ(once, CrLf(expected)) << c.mode;
    // Its own output, indexed again, comes out the same.
    std::vector<std::string> again(expected.begin() + 1, expected.end());
    EXPECT_EQ(Rewrite(again), once) << c.mode;
  }
}

TEST_F(SortedWriting, LinesBeforeTheFirstEntryAreDropped) {
  const std::string entry = EntryLine("GAME.ZIP", "03-14-95");
  EXPECT_EQ(Rewrite({ContinuationLine("orphan"), "", entry, ContinuationLine("kept")}),
            CrLf({"Files of the week.", entry, ContinuationLine("kept")}));
}

TEST_F(SortedWriting, NoEntryLeavesOnlyTheHeaderWrittenWhole) {
  // At 121 characters the header is longer than a record of the line store, and it must still come
  // out uncut and on one line.
  state::Settings.Header = std::string(120, 'H') + ".";
  EXPECT_EQ(Rewrite({ContinuationLine("orphan")}), CrLf({state::Settings.Header}));
  EXPECT_EQ(state::WriteIndex, 1);
  EXPECT_FALSE(state::IndexInUse);
}

}  // namespace
