/*
 * Runs index building on small catalogues written into a sandbox, then looks at the two things it
 * leaves behind: the slots of the entry index in the shared run state, and the line store on disk.
 * The store holds each line in fixed records of 83 bytes, and an entry points into it by its first
 * and last record, so most tests check the ranges against the stored bytes. The remaining tests
 * cover how lines are grouped into entries and what is left on disk when there are too many of
 * them.
 */
#include "catalogue/entry_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_sandbox.h"

namespace {

using state::EntryCount;
using state::EntryIndex;
using catalogue_testing::CatalogueSandbox;
using catalogue_testing::ContinuationLine;
using catalogue_testing::EntryLine;
using catalogue_testing::KeyIs;
using catalogue_testing::OpenDescriptors;
using catalogue_testing::kCatalogue;
using catalogue_testing::kRecordSize;
using catalogue::NameKeyOf;

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// Slots count from 1 but records count from 0, and both ends of a range are inclusive. An entry of
// one line in the first record is therefore {0, 0}.
Ranges RecordRanges() {
  Ranges ranges;
  for (int32_t slot = 1; slot <= EntryCount; ++slot)
    ranges.emplace_back(EntryIndex[slot]->FirstRecord, EntryIndex[slot]->LastRecord);
  return ranges;
}

// Record n, counted from 0. substr throws when the start lies beyond the end of the store, so the
// tests assert the store's size before they call this.
std::string Record(const std::string& store, int n) { return store.substr(n * kRecordSize, kRecordSize); }

using EntryIndexTest = CatalogueSandbox;

TEST_F(EntryIndexTest, CopiesEveryLineAndIndexesEachEntry) {
  WriteCatalogue({EntryLine("GAME.ZIP", "03-14-95"), EntryLine("TOOLS.ARJ", "12-31-01"), ContinuationLine("one"),
                  ContinuationLine("two"), EntryLine("README", "01-02-88", "no full stop"),
                  ContinuationLine("three")});
  // Counted before the build, so that a descriptor left open by it shows up as a difference
  // afterwards.
  const int descriptors = OpenDescriptors();
  catalogue::BuildEntryIndex();

  EXPECT_EQ(EntryCount, 3);
  // Six lines give records 0 to 5: GAME.ZIP has one line, TOOLS.ARJ has its entry line and two
  // continuation lines (1 to 3), and README has two lines (4 and 5).
  EXPECT_EQ(RecordRanges(), (Ranges{{0, 0}, {1, 3}, {4, 5}}));
  EXPECT_TRUE(KeyIs(EntryIndex[1]->DateKey, "19950314"));
  EXPECT_TRUE(KeyIs(EntryIndex[2]->DateKey, "20011231"));
  EXPECT_EQ(EntryIndex[1]->NameKey, NameKeyOf("GAME.ZIP"));
  EXPECT_EQ(EntryIndex[2]->NameKey, NameKeyOf("TOOLS.ARJ"));
  EXPECT_EQ(EntryIndex[3]->NameKey, "README");  // the name column, whatever the rest holds
  EXPECT_EQ(EntryIndex.Slots.size(), 3u);

  EXPECT_TRUE(state::IndexInUse);
  EXPECT_EQ(state::WriteIndex, 1);
  EXPECT_TRUE(state::LineStoreNamed);
  EXPECT_EQ(OpenDescriptors(), descriptors);  // the catalogue and the line store are closed

  std::string store = box_.ReadFile(state::LineStoreName);
  ASSERT_EQ(store.size(), 6 * kRecordSize);
  const std::string line = ContinuationLine("one");  // 80 characters
  // A record starts with one byte for the line's length and is filled up with blanks: 1 + 80 + 2 =
  // 83. The line end is not stored.
  EXPECT_EQ(Record(store, 2), std::string(1, 80) + line + "  ");
  // 80 characters and CR LF make 82 bytes for each of the six lines.
  EXPECT_EQ(box_.ReadFile(kCatalogue).size(), 6u * 82);  // the catalogue is left as it was

  EXPECT_EQ(Log(), testing_support::CrLf({"# hh:mm:ss  begin of index building...",
                                          "# hh:mm:ss  end of index building..."}));
}

TEST_F(EntryIndexTest, RecordLayoutAndLineCut) {
  // A line longer than a record goes on through the next records; of a line
  // longer than 255 characters the first 255 are kept.
  const std::string longLine = "LONG.ZIP" + std::string(80, 'x') + "tail";  // 92 characters
  const std::string longest = "LONGEST.ZIP" + std::string(244, 'y');       // 255
  // Three line ends are mixed here: a lone CR, CR LF and a lone LF. The byte 1A ends the text, so
  // AFTER.ZIP must not turn up as a sixth entry. Its literal is split because the "A" of AFTER
  // would otherwise be read as another digit of the hex escape.
  box_.WriteFile(kCatalogue, "TEN.CHARS!\r" + longLine + "\r\n" + longest + "cut\r\n" + "lone\nfeed\r\n" + "\x1a" +
                                 "AFTER.ZIP\r\n");
  catalogue::BuildEntryIndex();

  EXPECT_EQ(EntryCount, 5);
  std::string store = box_.ReadFile(state::LineStoreName);
  // The length byte counts towards the space a line needs: 93 bytes take 2 records and 256 take 4,
  // so the five lines take 1 + 2 + 4 + 1 + 1 = 9.
  ASSERT_EQ(store.size(), 9 * kRecordSize);
  EXPECT_EQ(Record(store, 0), "\x0a" "TEN.CHARS!" + std::string(72, ' '));
  EXPECT_EQ(Record(store, 1), "\x5c" + longLine.substr(0, 82));
  EXPECT_EQ(Record(store, 2), longLine.substr(82) + std::string(73, ' '));
  // Only the first record of a line carries the length byte. The 255 characters are therefore
  // spread as 82, 83, 83 and 7, and the last record is filled up with 76 blanks.
  EXPECT_EQ(Record(store, 3), "\xff" + longest.substr(0, 82));
  EXPECT_EQ(Record(store, 4), longest.substr(82, 83));
  EXPECT_EQ(Record(store, 5), longest.substr(165, 83));
  EXPECT_EQ(Record(store, 6), longest.substr(248) + std::string(76, ' '));
  EXPECT_EQ(Record(store, 7), "\x04" "lone" + std::string(78, ' '));  // a lone LF ends a line too
  EXPECT_EQ(Record(store, 8), "\x04" "feed" + std::string(78, ' '));
  EXPECT_EQ(RecordRanges(), (Ranges{{0, 0}, {1, 2}, {3, 6}, {7, 7}, {8, 8}}));
}

TEST_F(EntryIndexTest, ALongNameLineBeginsItsEntry) {
  // A line whose name column is blank, right under a line that begins an
  // entry, is that entry's line: the name is the line above, whole; the date
  // comes from this one. Anywhere else it is a continuation line.
  const std::string name = "synchronet-3.20-linux.zip";
  const std::string longest(255, 'n');
  // The line dated 05-16-97 has a blank name column but stands under a continuation line, so it
  // stays with the entry above as record 4. The name of 255 characters takes records 5 to 8 and
  // its entry line record 9, which leaves record 10 for TOOLS.ARJ.
  WriteCatalogue({EntryLine("GAME.ZIP", "03-14-95"), name, EntryLine("", "04-15-96"), ContinuationLine("one"),
                  EntryLine("", "05-16-97"), longest, EntryLine("", "06-17-98"), EntryLine("TOOLS.ARJ", "07-18-99")});
  catalogue::BuildEntryIndex();

  EXPECT_EQ(EntryCount, 4);
  EXPECT_EQ(RecordRanges(), (Ranges{{0, 0}, {1, 4}, {5, 9}, {10, 10}}));
  EXPECT_EQ(EntryIndex[2]->NameKey, NameKeyOf(name));
  EXPECT_TRUE(KeyIs(EntryIndex[2]->DateKey, "19960415"));
  EXPECT_EQ(EntryIndex[3]->NameKey, std::string(255, 'N'));
  EXPECT_TRUE(KeyIs(EntryIndex[3]->DateKey, "19980617"));
  EXPECT_EQ(EntryIndex[4]->NameKey, NameKeyOf("TOOLS.ARJ"));
  EXPECT_TRUE(KeyIs(EntryIndex[4]->DateKey, "19990718"));
}

TEST_F(EntryIndexTest, LinesBeforeTheFirstEntryAndEmptyLinesBelongToNoNewEntry) {
  // An empty line names no archive: it is stored and stays with the entry above.
  WriteCatalogue({ContinuationLine("orphan"), "", EntryLine("A.ZIP", "03-14-95"), "", ContinuationLine("one"),
                  EntryLine("B.ZIP", "03-15-95"), ""});
  catalogue::BuildEntryIndex();

  EXPECT_EQ(EntryCount, 2);
  // Records 0 and 1 hold the lines above the first entry. They are stored, but no range covers
  // them.
  EXPECT_EQ(RecordRanges(), (Ranges{{2, 4}, {5, 6}}));
  std::string store = box_.ReadFile(state::LineStoreName);
  ASSERT_EQ(store.size(), 7 * kRecordSize);
  // An empty line still takes a whole record, with a length byte of zero, so record numbers keep
  // step with the lines.
  EXPECT_EQ(Record(store, 1), std::string(1, '\0') + std::string(82, ' '));
}

TEST_F(EntryIndexTest, OnlyContinuationLines) {
  WriteCatalogue({ContinuationLine("orphan"), ""});
  catalogue::BuildEntryIndex();
  EXPECT_EQ(EntryCount, 0);
  EXPECT_EQ(box_.ReadFile(state::LineStoreName).size(), 2 * kRecordSize);
}

std::vector<std::string> ManyEntries(int count) {
  std::vector<std::string> lines;
  // The names alone are enough to begin entries. None of them has a blank name column, so each
  // line is an entry of its own, even right under another one.
  for (int i = 1; i <= count; ++i) lines.push_back("F" + std::to_string(i) + ".ZIP");
  return lines;
}

TEST_F(EntryIndexTest, FiveThousandEntriesAreIndexedInFull) {
  std::vector<std::string> lines = ManyEntries(5000);
  lines.push_back(ContinuationLine("last one"));
  lines.push_back(ContinuationLine("and more"));
  WriteCatalogue(lines);
  catalogue::BuildEntryIndex();

  EXPECT_EQ(EntryCount, 5000);
  // With one line to an entry, slot n starts at record n - 1. The two continuation lines move the
  // last record from 4999 to 5001, so the limit of 5000 holds for entries and not for records.
  EXPECT_EQ(EntryIndex[5000]->FirstRecord, 4999);
  EXPECT_EQ(EntryIndex[5000]->LastRecord, 5001);
  EXPECT_EQ(EntryIndex[5000]->NameKey, NameKeyOf("F5000.ZIP"));
}

using EntryIndexDeathTest = CatalogueSandbox;

TEST_F(EntryIndexDeathTest, AFiveThousandAndFirstEntryHaltsWithNothingLeft) {
  WriteCatalogue(ManyEntries(5001));
  // The catalogue being written is the temporary one beside the last good list.
  box_.WriteFile("LAST.LST", "last good\r\n");
  state::CatalogueTarget = "LAST.LST";
  // The statement runs in a child process, so the redirected output and the changed run state do
  // not reach this one; only the files can be looked at afterwards. EXPECT_EXIT matches standard
  // error alone, which is why standard output goes to a file.
  EXPECT_EXIT(
      {
        int screen = open("screen.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(screen, STDOUT_FILENO);
        catalogue::BuildEntryIndex();
      },
      ::testing::ExitedWithCode(5), "");

  const std::string message = "Too many files (max is 5000) - Program halted!";
  // The message has 46 characters, and 16 blanks on either side centre it in 78 columns.
  EXPECT_EQ(box_.ReadFile("screen.out"), "\n\n" + std::string(16, ' ') + message + std::string(16, ' ') + "\n");
  EXPECT_FALSE(box_.Exists(kCatalogue));
  EXPECT_EQ(box_.ReadFile("LAST.LST"), "last good\r\n");
  EXPECT_FALSE(box_.Exists(state::LineStoreName));
  // The halt is logged in place of the line that would report the end of index building.
  EXPECT_EQ(Log(), testing_support::CrLf({"# hh:mm:ss  begin of index building...",
                                          "# hh:mm:ss  too many files (max is 5000) - Program halted!"}));
}

}  // namespace
