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

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

Ranges RecordRanges() {
  Ranges ranges;
  for (int32_t slot = 1; slot <= EntryCount; ++slot)
    ranges.emplace_back(EntryIndex[slot]->FirstRecord, EntryIndex[slot]->LastRecord);
  return ranges;
}

std::string Record(const std::string& store, int n) { return store.substr(n * kRecordSize, kRecordSize); }

using EntryIndexTest = CatalogueSandbox;

TEST_F(EntryIndexTest, CopiesEveryLineAndIndexesEachEntry) {
  WriteCatalogue({EntryLine("GAME.ZIP", "03-14-95"), EntryLine("TOOLS.ARJ", "12-31-01"), ContinuationLine("one"),
                  ContinuationLine("two"), EntryLine("README", "01-02-88", "no full stop"),
                  ContinuationLine("three")});
  const int descriptors = OpenDescriptors();
  catalogue::BuildEntryIndex();

  EXPECT_EQ(EntryCount, 3);
  EXPECT_EQ(RecordRanges(), (Ranges{{0, 0}, {1, 3}, {4, 5}}));
  EXPECT_TRUE(KeyIs(EntryIndex[1]->DateKey, "19950314"));
  EXPECT_TRUE(KeyIs(EntryIndex[2]->DateKey, "20011231"));
  EXPECT_TRUE(KeyIs(EntryIndex[1]->NameKey, "GAME"));
  EXPECT_TRUE(KeyIs(EntryIndex[2]->NameKey, "TOOLS"));
  EXPECT_TRUE(KeyIs(EntryIndex[3]->NameKey, ""));
  EXPECT_EQ(EntryIndex[4], nullptr);

  EXPECT_TRUE(state::IndexInUse);
  EXPECT_EQ(state::WriteIndex, 1);
  EXPECT_TRUE(state::LineStoreNamed);
  EXPECT_EQ(OpenDescriptors(), descriptors);  // the catalogue and the line store are closed

  std::string store = box_.ReadFile(state::LineStoreName);
  ASSERT_EQ(store.size(), 6 * kRecordSize);
  const std::string line = ContinuationLine("one");  // 80 characters
  EXPECT_EQ(Record(store, 2), std::string(1, 80) + line + "  ");
  EXPECT_EQ(box_.ReadFile(kCatalogue).size(), 6u * 82);  // the catalogue is left as it was

  EXPECT_EQ(Log(), testing_support::CrLf({"# hh:mm:ss  begin of index building...",
                                          "# hh:mm:ss  end of index building..."}));
}

TEST_F(EntryIndexTest, RecordLayoutAndLineCut) {
  const std::string longLine = "LONG.ZIP" + std::string(80, 'x') + "tail";
  box_.WriteFile(kCatalogue, "TEN.CHARS!\r" + longLine + "\r\n" + "lone\nfeed\r\n" + "\x1a" + "AFTER.ZIP\r\n");
  catalogue::BuildEntryIndex();

  EXPECT_EQ(EntryCount, 4);
  std::string store = box_.ReadFile(state::LineStoreName);
  ASSERT_EQ(store.size(), 4 * kRecordSize);
  EXPECT_EQ(Record(store, 0), "\x0a" "TEN.CHARS!" + std::string(72, ' '));
  EXPECT_EQ(Record(store, 1), "\x52" + longLine.substr(0, 82));  // 82 characters kept
  EXPECT_EQ(Record(store, 2), "\x04" "lone" + std::string(78, ' '));  // a lone LF ends a line too
  EXPECT_EQ(Record(store, 3), "\x04" "feed" + std::string(78, ' '));
}

TEST_F(EntryIndexTest, LinesBeforeTheFirstEntryAndEmptyLinesBelongToNoNewEntry) {
  // An empty line names no archive: it is stored and stays with the entry above.
  WriteCatalogue({ContinuationLine("orphan"), "", EntryLine("A.ZIP", "03-14-95"), "", ContinuationLine("one"),
                  EntryLine("B.ZIP", "03-15-95"), ""});
  catalogue::BuildEntryIndex();

  EXPECT_EQ(EntryCount, 2);
  EXPECT_EQ(RecordRanges(), (Ranges{{2, 4}, {5, 6}}));
  std::string store = box_.ReadFile(state::LineStoreName);
  ASSERT_EQ(store.size(), 7 * kRecordSize);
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
  for (int i = 1; i <= count; ++i) lines.push_back("F" + std::to_string(i) + ".ZIP");
  return lines;
}

TEST_F(EntryIndexTest, FiveThousandEntriesAreIndexedInFull) {
  std::vector<std::string> lines = ManyEntries(state::kEntryIndexSize);
  lines.push_back(ContinuationLine("last one"));
  lines.push_back(ContinuationLine("and more"));
  WriteCatalogue(lines);
  catalogue::BuildEntryIndex();

  EXPECT_EQ(EntryCount, 5000);
  EXPECT_EQ(EntryIndex[5000]->FirstRecord, 4999);
  EXPECT_EQ(EntryIndex[5000]->LastRecord, 5001);
  EXPECT_TRUE(KeyIs(EntryIndex[5000]->NameKey, "F5000"));
}

using EntryIndexDeathTest = CatalogueSandbox;

TEST_F(EntryIndexDeathTest, AFiveThousandAndFirstEntryHaltsWithNothingLeft) {
  WriteCatalogue(ManyEntries(state::kEntryIndexSize + 1));
  // The catalogue being written is the temporary one beside the last good list.
  box_.WriteFile("LAST.LST", "last good\r\n");
  state::CatalogueTarget = "LAST.LST";
  EXPECT_EXIT(
      {
        int screen = open("screen.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(screen, STDOUT_FILENO);
        catalogue::BuildEntryIndex();
      },
      ::testing::ExitedWithCode(5), "");

  const std::string message = "Too many files (max is 5000) - Program halted!";
  EXPECT_EQ(box_.ReadFile("screen.out"), "\n\n" + std::string(16, ' ') + message + std::string(16, ' ') + "\n");
  EXPECT_FALSE(box_.Exists(kCatalogue));
  EXPECT_EQ(box_.ReadFile("LAST.LST"), "last good\r\n");
  EXPECT_FALSE(box_.Exists(state::LineStoreName));
  EXPECT_EQ(Log(), testing_support::CrLf({"# hh:mm:ss  begin of index building...",
                                          "# hh:mm:ss  too many files (max is 5000) - Program halted!"}));
}

}  // namespace
