/*
 * Checks the search of a colon-separated path list and the making of a full path from what it
 * finds. The existence test is passed in as a function, so a set of names replaces the disk, and
 * the order and number of probes can be compared exactly.
 */
#include "run/archiver_discovery.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Runs FindOnPathIn against a set of existing paths and records every probe.
struct Probe {
  std::set<std::string> existing;
  // Grows with every search, so a test takes a new Probe for each search whose list it compares.
  std::vector<std::string> probed;
  std::string Find(const std::string& pathValue, const std::string& suffix) {
    return run::FindOnPathIn(pathValue, suffix, [this](const std::string& p) {
      probed.push_back(p);
      return existing.count(p) > 0;
    });
  }
};

TEST(FindOnPath, ProbesEntriesInOrderAndStopsAtTheFirstHit) {
  Probe p{{"/arc/pkunzip"}, {}};
  // The entry and the suffix are simply joined, so the suffix brings its own slash.
  EXPECT_EQ(p.Find("/dos:/arc:", "/pkunzip"), "/arc/pkunzip");
  EXPECT_EQ(p.probed, (std::vector<std::string>{"/dos/pkunzip", "/arc/pkunzip"}));
}

TEST(FindOnPath, LastEntryWithoutSeparatorAndNotFound) {
  Probe found{{"/arc/arj"}, {}};
  EXPECT_EQ(found.Find("/dos:/arc", "/arj"), "/arc/arj");
  Probe missing;
  EXPECT_EQ(missing.Find("/dos:/arc", "/arj"), "");
  EXPECT_EQ(missing.probed, (std::vector<std::string>{"/dos/arj", "/arc/arj"}));
}

TEST(FindOnPath, EmptyPathAndEmptyEntriesProbeTheSuffixAlone) {
  Probe empty;
  EXPECT_EQ(empty.Find("", "/lha"), "");
  EXPECT_EQ(empty.probed, (std::vector<std::string>{"/lha"}));
  Probe doubled;
  doubled.Find(":/a::/b", "/lha");
  // The leading colon and the doubled one each make an empty entry, giving four probes for two
  // directories.
  EXPECT_EQ(doubled.probed, (std::vector<std::string>{"/lha", "/a/lha", "/lha", "/b/lha"}));
}

TEST(FindOnPath, TrailingSlashIsProbedUnchanged) {
  Probe p{{"/arc//lha"}, {}};
  EXPECT_EQ(p.Find("/arc/", "/lha"), "/arc//lha");
}

TEST(FindOnPath, OnlyTheFirst82CharactersAreSearched) {
  std::string first(70, 'a');
  // 1 + 70 characters and the colon use up 72, leaving ten for the second entry: its slash and
  // nine letters.
  std::string path = "/" + first + ":/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";  // 102 characters
  Probe p;
  p.Find(path, "/arj");
  ASSERT_EQ(p.probed.size(), 2u);
  EXPECT_EQ(p.probed[1], "/bbbbbbbbb/arj");  // the entry cut at character 82
}

TEST(FindOnPath, ARelativeEntryGivesAFullPath) {
  struct Case {
    const char* probed;
    const char* full;
  } cases[] = {
      {"/arc/pkunzip", "/arc/pkunzip"},
      {"bin/pkunzip", "/srv/work/bin/pkunzip"},
      {"./pkunzip", "/srv/work/pkunzip"},
      {"././tools/arj", "/srv/work/tools/arj"},
      {"../tools/lha", "/srv/work/../tools/lha"},
      {"", ""},
  };
  // Leading "./" parts are dropped, however many, while "../" is kept as written. An empty result,
  // meaning not found, must stay empty.
  for (const Case& c : cases) EXPECT_EQ(run::FullProgramPath(c.probed, "/srv/work"), c.full) << c.probed;
  EXPECT_EQ(run::FullProgramPath("bin/arj", "/"), "/bin/arj");
}

}  // namespace
