/*
 * Checks the cache that carries what was learned about archives from one run to the next. A cache
 * is a header holding a context, then the records, then an end holding their count; the format
 * tests build one in a string and read it back through CheckCache and ReadCacheRecord. The sandbox
 * tests go through the global run state instead: KeepOutcome appends to Next, the commit puts the
 * file in place, and Last must be opened and checked before TakeCachedOutcome can find anything.
 * The closing test covers the context itself, which decides whether an earlier cache may be used
 * at all.
 */
#include "harvest/description_cache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "harvest/cache_context.h"
#include "state/run_state.h"
#include "support/sandbox.h"

namespace {

using harvest::ArchiveOutcome;
using harvest::CacheCheck;
using harvest::CacheRecord;
using harvest::DescriptionSource;

// CheckCache is handed the expected context as a plain string, so a fixed one will do here and the
// format tests do not depend on the machine's settings.
const std::string kContext = "tarvell 1.01\nPATH=/usr/bin\nLZHEXE N\n";

// The size follows from the inode (inode 11 gives 4107), so two records with the same inode get
// equal stamps, as hard links need. The two times are the same in all records, which lets one
// ChangedBefore value admit or refuse the whole set.
CacheRecord Record(uint64_t inode, const std::string& name, DescriptionSource source, const std::string& text,
                   std::vector<std::string> logLines = {}) {
  CacheRecord r;
  r.Stamp = {2049, inode, 4096 + static_cast<int64_t>(inode), 795268800123456789, 795268801987654321};
  r.Name = name;
  // Only an archive's description counts as a Zip here; records of another type have their counts
  // corrected afterwards in Records().
  r.Outcome.Counts.Zip = source == DescriptionSource::Archive ? 1 : 0;
  r.Outcome.Source = source;
  r.Outcome.DescriptionText = text;
  r.Outcome.LogLines = std::move(logLines);
  return r;
}

// A cache of the usual kinds of outcome, and one inode under two names (hard links).
std::vector<CacheRecord> Records() {
  std::vector<CacheRecord> records = {
      Record(11, "GAME.ZIP", DescriptionSource::Archive, " A fine game with a long description"),
      Record(12, "TOOL.EXE", DescriptionSource::Comment, "", {"unknow compressor for file \"TOOL.EXE    \""}),
      Record(13, "NODESC.ARJ", DescriptionSource::Comment, ""),
      Record(14, "caf\xc3\xa9 long name.lzh", DescriptionSource::Archive, std::string(4096, 'x')),
      Record(11, "GAME2.ZIP", DescriptionSource::Archive, " the same file"),
  };
  // This record's source is Comment, so Record() left all its counts at zero; the next one came
  // out as a Zip and has its counts replaced as a whole.
  records[2].Outcome.Counts.Arj = 1;
  records[3].Outcome.Counts = {0, 0, 1};
  return records;
}

// The end must carry the number of records actually written, so it is built last from the same
// vector.
std::string CacheOf(const std::vector<CacheRecord>& records, const std::string& context = kContext) {
  std::string file = harvest::CacheHeader(context);
  for (const CacheRecord& r : records) file += harvest::EncodeCacheRecord(r);
  return file + harvest::CacheEnd(records.size());
}

// The reader keeps a reference to the string, so the string has to outlive it. Passing a temporary
// to Check is fine, because it lives until the call has finished.
harvest::CacheReader ReaderOf(const std::string& file) {
  return [&file](uint64_t offset, char* data, std::size_t size) {
    // Comparing with file.size() - offset instead of adding offset and size avoids wrapping around
    // when a damaged field yields a huge offset. The first test keeps the subtraction from going
    // below zero.
    if (offset > file.size() || size > file.size() - offset) return false;
    file.copy(data, size, offset);
    return true;
  };
}

CacheCheck Check(const std::string& file, std::vector<state::CachedFile>& files,
                 const std::string& context = kContext) {
  return harvest::CheckCache(ReaderOf(file), file.size(), context, files);
}

void ExpectSame(const CacheRecord& a, const CacheRecord& b) {
  EXPECT_TRUE(a.Stamp == b.Stamp);
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.Outcome.Counts.Zip, b.Outcome.Counts.Zip);
  EXPECT_EQ(a.Outcome.Counts.Arj, b.Outcome.Counts.Arj);
  EXPECT_EQ(a.Outcome.Counts.Lzh, b.Outcome.Counts.Lzh);
  EXPECT_EQ(a.Outcome.Source, b.Outcome.Source);
  EXPECT_EQ(a.Outcome.DescriptionText, b.Outcome.DescriptionText);
  EXPECT_EQ(a.Outcome.LogLines, b.Outcome.LogLines);
}

// The index comes back sorted, not in writing order: written records 0, 4, 1, 2, 3 carry inodes
// 11, 11, 12, 13, 14. The comparisons at the end pair them up that way.
TEST(DescriptionCacheFormat, EveryRecordReadsBackAsWritten) {
  const std::vector<CacheRecord> records = Records();
  const std::string file = CacheOf(records);
  std::vector<state::CachedFile> files;
  ASSERT_EQ(Check(file, files), CacheCheck::Usable);
  ASSERT_EQ(files.size(), records.size());
  // By device and inode; the two names of one inode in the order written.
  EXPECT_EQ(files[0].Inode, 11u);
  EXPECT_EQ(files[1].Inode, 11u);
  EXPECT_LT(files[0].Offset, files[1].Offset);
  std::vector<CacheRecord> read;
  for (const state::CachedFile& f : files) {
    CacheRecord r;
    ASSERT_TRUE(harvest::ReadCacheRecord(ReaderOf(file), file.size(), f.Offset, r));
    EXPECT_EQ(r.Stamp.Inode, f.Inode);
    read.push_back(r);
  }
  ExpectSame(read[0], records[0]);
  ExpectSame(read[1], records[4]);
  ExpectSame(read[2], records[1]);
  ExpectSame(read[3], records[2]);
  ExpectSame(read[4], records[3]);

  // An empty cache is a cache too.
  EXPECT_EQ(Check(CacheOf({}), files), CacheCheck::Usable);
  // The vector still held five entries from the check before, so this also shows that CheckCache
  // empties it first.
  EXPECT_TRUE(files.empty());
}

// OtherContext stands apart from Damaged: the file is whole, but its outcomes were made under
// other conditions. Either way no entries are handed out.
TEST(DescriptionCacheFormat, AnotherContextOrFormatIsNoDamage) {
  std::vector<state::CachedFile> files;
  EXPECT_EQ(Check(CacheOf(Records()), files, kContext + "ALLTYPES Y\n"), CacheCheck::OtherContext);
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(Check(CacheOf(Records(), ""), files), CacheCheck::OtherContext);
  std::string later = CacheOf(Records());
  later[8] = 2;  // the format number
  EXPECT_EQ(Check(later, files), CacheCheck::OtherContext);
}

TEST(DescriptionCacheFormat, AnyDamageDropsTheWholeFile) {
  const std::string file = CacheOf(Records());
  std::vector<state::CachedFile> files;
  // Cut anywhere, or grown.
  for (std::size_t size = 0; size < file.size(); ++size)
    EXPECT_EQ(Check(file.substr(0, size), files), CacheCheck::Damaged) << size;
  EXPECT_EQ(Check(file + '\0', files), CacheCheck::Damaged);
  EXPECT_EQ(Check(file + file, files), CacheCheck::Damaged);
  // Any bit of any byte flipped: never a cache that gives something else
  // (a flip in the format number makes it one of another format).
  for (std::size_t at = 0; at < file.size(); ++at)
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = file;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      // A flip inside the stored context has to come out as Damaged, not OtherContext, so the
      // header's integrity must be settled before its context is compared. Bytes 8 to 11 are the
      // exception, as they hold the format number.
      const CacheCheck check = Check(damaged, files);
      EXPECT_TRUE(check == CacheCheck::Damaged || (check == CacheCheck::OtherContext && at >= 8 && at < 12))
          << at << " " << bit;
      EXPECT_TRUE(files.empty());
    }
  // Records whose fields overrun or fall short of their body, or hold values
  // no record has, under a right checksum.
  const std::string record = harvest::EncodeCacheRecord(Records()[0]);
  // Offsets within one encoded record, whose first 8 bytes include the checksum: 8 + 40 + 6 + 1
  // puts the name's length at byte 55. GAME.ZIP has length 8, so 127 runs past the body, while 0
  // and 1 leave bytes over.
  constexpr std::size_t kName = 8 + 40 + 6 + 1;  // the name's length
  struct Bad {
    std::size_t at;
    char value;
  } bad[] = {{kName, '\x7f'}, {kName, 0}, {kName, 1}, {kName + 1, '\xff'}, {kName - 1, 2}};
  for (const Bad& b : bad) {
    std::string damaged = record;
    damaged[b.at] = b.value;
    // The checksum covers everything after the first 8 bytes and is stored low byte first in bytes
    // 4 to 7. Without recomputing it the checksum alone would reject the record, and the checks on
    // the fields would never be reached.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(damaged.data() + 8), damaged.size() - 8);
    for (int i = 0; i < 4; ++i) damaged[4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    EXPECT_EQ(Check(harvest::CacheHeader(kContext) + damaged + harvest::CacheEnd(1), files), CacheCheck::Damaged)
        << b.at;
  }
  EXPECT_EQ(Check(std::string(64, '\0'), files), CacheCheck::Damaged);
  EXPECT_EQ(Check("TRVCACHE", files), CacheCheck::Damaged);
}

// The run's procedures over real files in a temporary directory.
struct CacheSandbox : testing_support::Sandbox {
  // The cache lives in global state, so it is reset on both sides to keep one test's open files
  // and index out of the next.
  CacheSandbox() { state::ResetRunState(); }
  ~CacheSandbox() { state::ResetRunState(); }
  std::string CachePath() const { return Path("tarvell.cache"); }
  // Writes the records through KeepOutcome, as a run's commits do.
  void Keep(const std::vector<std::pair<platform::DirectoryEntry, ArchiveOutcome>>& outcomes, int64_t changedBefore) {
    state::DescriptionCacheRecord& cache = state::DescriptionCache;
    ASSERT_EQ(cache.Next.TryCreateFor(CachePath()), 0);
    cache.Next.Append(harvest::CacheHeader(kContext));
    // KeepOutcome counts the records it really writes, and the end takes that count rather than
    // outcomes.size(): when three of five outcomes are refused, it must say 2.
    cache.Kept = 0;
    cache.ChangedBefore = changedBefore;
    for (const auto& o : outcomes) harvest::KeepOutcome(o.first, o.second);
    cache.Next.Append(harvest::CacheEnd(cache.Kept));
    ASSERT_EQ(cache.Next.TryCommit(), 0);
  }
  // Fills Last and Files in the global state, which is where TakeCachedOutcome looks, as it is
  // given no cache of its own. Call it after Keep, once the file is committed.
  void OpenLast() {
    state::DescriptionCacheRecord& cache = state::DescriptionCache;
    ASSERT_EQ(cache.Last.TryOpen(CachePath()), 0);
    const platform::ReadableFile& last = cache.Last;
    ASSERT_EQ(harvest::CheckCache(
                  [&last](uint64_t offset, char* data, std::size_t size) { return last.ReadAt(offset, data, size); },
                  last.Size(), kContext, cache.Files),
              CacheCheck::Usable);
  }
};

platform::DirectoryEntry EntryOf(const CacheRecord& r) {
  platform::DirectoryEntry entry;
  entry.Name = r.Name;
  entry.Stamp = r.Stamp;
  return entry;
}

TEST(DescriptionCache, AHitNeedsTheSameFileStampAndName) {
  CacheSandbox box;
  const std::vector<CacheRecord> records = Records();
  std::vector<std::pair<platform::DirectoryEntry, ArchiveOutcome>> outcomes;
  for (const CacheRecord& r : records) outcomes.push_back({EntryOf(r), r.Outcome});
  // The limit is exclusive: a file is kept only if it changed before it, so one nanosecond more
  // than the shared change time admits all five records.
  box.Keep(outcomes, records[0].Stamp.ChangedNs + 1);
  struct stat st {};
  ASSERT_EQ(stat(box.CachePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  box.OpenLast();

  ArchiveOutcome outcome;
  // GAME.ZIP and GAME2.ZIP have identical stamps, so only the name can lead each to its own
  // description.
  for (const CacheRecord& r : records) {
    ASSERT_TRUE(harvest::TakeCachedOutcome(EntryOf(r), outcome)) << r.Name;
    EXPECT_EQ(outcome.DescriptionText, r.Outcome.DescriptionText);
  }
  struct Change {
    const char* what;
    void (*apply)(platform::DirectoryEntry&);
  } changes[] = {
      {"renamed", [](platform::DirectoryEntry& e) { e.Name = "GAME.ARJ"; }},
      {"touched", [](platform::DirectoryEntry& e) { e.Stamp.ModifiedNs += 1; }},
      {"rewritten in place (same size and mtime)", [](platform::DirectoryEntry& e) { e.Stamp.ChangedNs += 1; }},
      {"grown", [](platform::DirectoryEntry& e) { e.Stamp.Size += 1; }},
      {"another file", [](platform::DirectoryEntry& e) { e.Stamp.Inode = 99; }},
      {"another file system", [](platform::DirectoryEntry& e) { e.Stamp.Device += 1; }},
  };
  for (const Change& c : changes) {
    // Each change starts from a fresh copy of the first record, so exactly one property differs
    // and a miss can be put down to it.
    platform::DirectoryEntry entry = EntryOf(records[0]);
    c.apply(entry);
    EXPECT_FALSE(harvest::TakeCachedOutcome(entry, outcome)) << c.what;
  }
}

TEST(DescriptionCache, KeptOnlyWhatAnotherRunWouldGiveAgain) {
  CacheSandbox box;
  std::vector<CacheRecord> records = Records();
  const int64_t changedBefore = records[0].Stamp.ChangedNs + 1;
  std::vector<std::pair<platform::DirectoryEntry, ArchiveOutcome>> outcomes;
  for (const CacheRecord& r : records) outcomes.push_back({EntryOf(r), r.Outcome});
  outcomes[1].second.IoError = 28;       // TOOL.EXE
  outcomes[2].second.Transient = true;   // NODESC.ARJ: a time limit
  // Exactly at the limit is already too late, the counterpart of the + 1 above.
  outcomes[3].first.Stamp.ChangedNs = changedBefore;  // changed too shortly before the run
  // Only the source is changed; the text " the same file" stays in the outcome, so the empty text
  // read back below shows that KeepOutcome removed it.
  outcomes[4].second.Source = DescriptionSource::List;  // GAME2.ZIP from FILES.BBS
  box.Keep(outcomes, changedBefore);
  box.OpenLast();

  ArchiveOutcome outcome;
  EXPECT_TRUE(harvest::TakeCachedOutcome(outcomes[0].first, outcome));
  EXPECT_FALSE(harvest::TakeCachedOutcome(outcomes[1].first, outcome));
  EXPECT_FALSE(harvest::TakeCachedOutcome(outcomes[2].first, outcome));
  EXPECT_FALSE(harvest::TakeCachedOutcome(outcomes[3].first, outcome));
  // The list's description is read anew each run: what the archive gave was nothing.
  ASSERT_TRUE(harvest::TakeCachedOutcome(outcomes[4].first, outcome));
  EXPECT_EQ(outcome.Source, DescriptionSource::Comment);
  EXPECT_EQ(outcome.DescriptionText, "");
  // Two records in the file prove that the other three were never written, not merely refused on
  // lookup.
  EXPECT_EQ(state::DescriptionCache.Files.size(), 2u);
}

}  // namespace

namespace {

TEST(CacheContext, EverySettingThatChangesAnOutcomeChangesIt) {
  state::ResetRunState();
  state::Settings.LzhExe = 'N';
  const std::string base = harvest::CacheContext();
  EXPECT_EQ(base, harvest::CacheContext());  // the same run, the same context
  // The newline belongs to the search, so a version that merely begins with the same characters
  // does not match.
  EXPECT_NE(base.find(std::string("tarvell ") + TARVELL_VERSION + "\n"), std::string::npos);
  struct Change {
    const char* what;
    void (*apply)();
  } changes[] = {
      {"LZHEXE", [] { state::Settings.LzhExe = 'Y'; }},
      {"ALLTYPES", [] { state::Settings.AllTypes = 'Y'; }},
      {"MOREDESC", [] { state::Settings.MoreDesc = 'Y'; }},
      {"pkunzip", [] { state::ArchiverPrograms.Pkunzip = "/bin/sh"; }},
      {"arj", [] { state::ArchiverPrograms.Arj = "/bin/sh"; }},
      {"lha", [] { state::ArchiverPrograms.Lha = "/bin/sh"; }},
      {"attrib", [] { state::ArchiverPrograms.Attrib = "/bin/sh"; }},
      {"xdiz", [] { state::ArchiverPrograms.Xdiz = "/bin/sh"; }},
  };
  for (const Change& c : changes) {
    // Starting over for each case leaves one difference from base; otherwise a setting from an
    // earlier case could hide one that has no effect.
    state::ResetRunState();
    state::Settings.LzhExe = 'N';
    c.apply();
    EXPECT_NE(harvest::CacheContext(), base) << c.what;
  }
  // Settings that only change how the list is written do not.
  state::ResetRunState();
  // LzhExe is set as it was for base, so the three settings below are the only differences, and
  // changing them leaves an existing cache usable.
  state::Settings.LzhExe = 'N';
  state::Settings.FirstCode = 74;
  state::Settings.SortMode = "N";
  state::Settings.Cache = 'Y';
  EXPECT_EQ(harvest::CacheContext(), base);
  state::ResetRunState();
}

}  // namespace
