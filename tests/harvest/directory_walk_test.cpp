/*
 * Runs WalkSearch over a scripted directory search and checks which entries are handed on, under
 * which listed name, and what is logged. FakeListing plays the entries back in order. The
 * fixture's Walk passes two callbacks, one collecting names and one writing messages to the run
 * log, and keeps the returned text in notSearched_. Tests then compare the names, the log and that
 * text.
 */
#include "harvest/directory_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/run_log.h"
#include "support/in_process_run.h"

namespace {

using testing_support::CrLf;

// A directory search that plays back a script: each step is an entry, or no
// entry (the search ends).
class FakeListing : public platform::DirectoryListing {
 public:
  // Where found is false the search ends, and the entry is only a filler.
  struct Step {
    bool found;
    platform::DirectoryEntry entry;
  };
  explicit FakeListing(std::vector<Step> steps, std::string failureReason = "")
      : steps_(std::move(steps)), failureReason_(std::move(failureReason)) {}

  // Starts the script from its beginning and keeps the mask, so that a test can check what the
  // walk asked for.
  bool FindFirst(const std::string& mask) override {
    mask_ = mask;
    next_ = 0;
    return Advance();
  }
  bool FindNext() override { return Advance(); }
  // Advance has already moved next_ past the step just played, so the current entry is one before
  // it. Valid only after FindFirst or FindNext, since next_ starts at 0.
  const platform::DirectoryEntry& Entry() const override { return steps_[next_ - 1].entry; }
  std::string FailureReason() const override { return failureReason_; }
  const std::string& Mask() const { return mask_; }

 private:
  // at() throws when the walk asks for more after the script has run out, so a walk that misses
  // the end fails instead of reading past the vector. Each script therefore closes with End().
  bool Advance() { return steps_.at(next_++).found; }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string mask_;
  // Empty means the directory could be read, even if nothing matched.
  std::string failureReason_;
};

FakeListing::Step Found(const std::string& name, uint8_t attribute) {
  platform::DirectoryEntry entry;
  entry.Name = name;
  entry.Attribute = attribute;
  return {true, entry};
}

FakeListing::Step End() { return {false, {}}; }

class DirectoryWalk : public testing_support::InProcessRun {
 protected:
  // The names handed on for harvesting, as listed; a real name that differs
  // follows after " <- ".
  std::vector<std::string> Walk(FakeListing& listing) {
    std::vector<std::string> harvested;
    // The result is empty unless the directory could not be searched. Each Walk overwrites
    // notSearched_, so check it before walking again.
    notSearched_ = harvest::WalkSearch(
        listing, "/srv/files/*.*",
        [&harvested](const platform::DirectoryEntry& entry, const std::string& listed) {
          // The entry keeps the name as the file system has it, while listed is the form for the
          // list; the arrow makes a conversion visible in the expected names.
          harvested.push_back(listed == entry.Name ? listed : listed + " <- " + entry.Name);
        },
        [](const std::string& message) { console::WriteTimed(message); });
    return harvested;
  }
  std::string notSearched_;
};

using Names = std::vector<std::string>;

TEST_F(DirectoryWalk, SkipsEveryDirectoryVolumeLabelsAndTheDotEntries) {
  // The attributes are sums of bits: HIDDEN is 16 + 2 and RODIR 16 + 1, so comparing with 16 alone
  // would let both through as files. RO.ARJ is 32 + 1 and .HID.ZIP 32 + 2, without the directory
  // bit. The last "." has no directory bit either and must be skipped by its name.
  FakeListing listing({Found(".", 16), Found("..", 16), Found("GAME.ZIP", 32), Found("SUBDIR", 16),
                       Found("VOLUME", 8), Found("HIDDEN", 18), Found("RODIR", 17), Found("RO.ARJ", 33),
                       Found(".HID.ZIP", 34), Found(".", 32), End()});
  // A directory with a further attribute bit is a directory too; a hidden or
  // read-only file is a file.
  EXPECT_EQ(Walk(listing), (Names{"GAME.ZIP", "RO.ARJ", ".HID.ZIP"}));
  EXPECT_EQ(listing.Mask(), "/srv/files/*.*");
  // Entries skipped for their kind leave no message, unlike names unfit for the list.
  EXPECT_EQ(Log(), "");
}

TEST_F(DirectoryWalk, LongNamesAreListedNamesUnfitAreLoggedNotListed) {
  const std::string longest = std::string(251, 'n') + ".ZIP";  // 255 bytes, the system's limit
  FakeListing listing({Found("A.ZIP", 32),
                       Found("LONGER-THAN-12.ZIP", 32),
                       Found(" BLANK.ZIP", 32),
                       Found("CR\rIN.ZIP", 32),
                       Found(std::string("Z\x1a") + ".ZIP", 32),
                       Found("TAB\tNO.ZIP", 32),
                       Found("LF\nNO.ZIP", 32),
                       Found("\x1b[1mX.ZIP", 32),
                       Found("DEL\x7f.ZIP", 32),
                       Found("ABCDEFGHI.ZIP", 32),
                       Found(longest, 32),
                       Found("LAST\x01LONG-ONE", 32),
                       End()});
  EXPECT_EQ(Walk(listing), (Names{"A.ZIP", "LONGER-THAN-12.ZIP", "ABCDEFGHI.ZIP", longest}));
  // Each control character is logged as "?", so a name cannot break the log line or start an
  // escape sequence. The name with a leading blank is logged as it is, hence two blanks after the
  // colon. The literal hh:mm:ss keeps the comparison independent of the clock.
  EXPECT_EQ(Log(), CrLf({"# hh:mm:ss  name unfit for the list, not listed:  BLANK.ZIP",
                         "# hh:mm:ss  name unfit for the list, not listed: CR?IN.ZIP",
                         "# hh:mm:ss  name unfit for the list, not listed: Z?.ZIP",
                         "# hh:mm:ss  name unfit for the list, not listed: TAB?NO.ZIP",
                         "# hh:mm:ss  name unfit for the list, not listed: LF?NO.ZIP",
                         "# hh:mm:ss  name unfit for the list, not listed: ?[1mX.ZIP",
                         "# hh:mm:ss  name unfit for the list, not listed: DEL?.ZIP",
                         "# hh:mm:ss  name unfit for the list, not listed: LAST?LONG-ONE"}));
}

TEST_F(DirectoryWalk, Utf8NamesAreListedInCp437OrNotAtAll) {
  FakeListing listing({Found("caf\xc3\xa9.zip", 32),                  // é is 130 in CP437
                       Found("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "ABCD.ZIP", 32),  // 12 characters, 16 bytes
                       Found("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "ABCDE.ZIP", 32),  // 13 characters
                       Found("5\xe2\x82\xac.zip", 32),               // CP437 has no euro sign
                       Found("\xe2\x98\xba.zip", 32),                // a control picture: byte 1
                       Found("CAF\x82.ZIP", 32),                     // not UTF-8: CP437 as it is
                       End()});
  // Each é shrinks from two bytes to the single byte \x82, so the real name follows the arrow. The
  // names of 12 and 13 characters are treated alike. CAF\x82.ZIP needs no conversion and has no
  // arrow.
  EXPECT_EQ(Walk(listing), (Names{"caf\x82.zip <- caf\xc3\xa9.zip",
                                  "\x82\x82\x82\x82" "ABCD.ZIP <- \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "ABCD.ZIP",
                                  "\x82\x82\x82\x82" "ABCDE.ZIP <- \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "ABCDE.ZIP",
                                  "CAF\x82.ZIP"}));
  // The log shows these names in their original UTF-8 bytes, as they have no form fit for the
  // list.
  EXPECT_EQ(Log(), CrLf({"# hh:mm:ss  name unfit for the list, not listed: 5\xe2\x82\xac.zip",
                         "# hh:mm:ss  name unfit for the list, not listed: \xe2\x98\xba.zip"}));
}

TEST_F(DirectoryWalk, ADirectoryThatCannotBeReadIsNamedWithItsReason) {
  // The search ends at once in both halves of this test; only the failure reason tells an
  // unreadable directory from one without matches.
  FakeListing listing({End()}, "No such file or directory");
  EXPECT_EQ(Walk(listing), Names{});
  // The message names the directory, the mask cut after its last slash, and not the mask itself.
  EXPECT_EQ(notSearched_, "directory not searched: /srv/files/ - No such file or directory");
  EXPECT_EQ(Log(), CrLf({"# hh:mm:ss  " + notSearched_}));

  FakeListing empty({End()});  // read, but nothing matched: nothing to say
  EXPECT_EQ(Walk(empty), Names{});
  EXPECT_EQ(notSearched_, "");
}

}  // namespace
