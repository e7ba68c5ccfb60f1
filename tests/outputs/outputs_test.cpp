/*
 * Holds the text outputs to fixed expectations: which entries count as new, the small text
 * helpers, the new-files list, the HTML page and the JSON data. Entries are built by hand with
 * packed DOS dates and passed as pointers, so they must outlive the call. The present moment is
 * passed in too, which keeps the results the same on whatever day the tests run. The page and data
 * writers hand their text to a callback; the test gathers it in a string, then searches or parses
 * the whole.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "outputs/html_page.h"
#include "outputs/json_data.h"
#include "outputs/listed_text.h"
#include "outputs/new_files.h"

namespace {

using state::ListedEntry;

// A packed DOS date and time.
uint32_t DosTime(int year, int month, int day, int hour = 12, int minute = 0) {
  // The low five bits, the seconds, stay 0. For 1995-02-01 at noon the fields are 15, 2, 1, 12 and
  // 0. The year is shifted as an int, so it must stay below 2044: 64 << 25 no longer fits.
  return static_cast<uint32_t>((year - 1980) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5);
}

platform::ClockReading Clock(int year, int month, int day, int hour, int minute) {
  platform::ClockReading r;
  r.Year = year;
  r.Month = month;
  r.Day = day;
  r.Hour = hour;
  r.Minute = minute;
  return r;
}

TEST(Outputs, NewFilesLieLessThanNDaysOf24HoursBack) {
  // Seven days back from here is 23 February at 3:30, as February 2026 has 28 days.
  const platform::ClockReading now = Clock(2026, 3, 2, 3, 30);  // across the end of February
  // The limit itself is already too old, while a date after now counts as new. 36500 days reach
  // back past 1980, the earliest year a packed date can hold.
  struct Case {
    uint32_t time;
    int days;
    bool isNew;
  } cases[] = {
      {DosTime(2026, 3, 2, 3, 0), 1, true},     // half an hour ago
      {DosTime(2026, 3, 1, 3, 31), 1, true},    // a minute less than a day
      {DosTime(2026, 3, 1, 3, 30), 1, false},   // a day exactly
      {DosTime(2026, 2, 23, 3, 31), 7, true},   // a minute less than seven days
      {DosTime(2026, 2, 23, 3, 29), 7, false},
      {DosTime(2025, 3, 3, 12), 365, true},
      {DosTime(2025, 3, 1, 12), 365, false},
      {DosTime(2026, 3, 5), 1, true},           // dated after now
      {DosTime(1980, 1, 1), 36500, true},
  };
  for (const Case& c : cases) EXPECT_EQ(outputs::IsNewFile(c.time, now, c.days), c.isNew) << c.time << " " << c.days;
}

TEST(Outputs, TheSharedPieces) {
  // 17 characters of text, 62 blanks and the dot make a line of 80; the closing dot goes together
  // with the blanks before it.
  EXPECT_EQ(outputs::HeaderText("Files of the week" + std::string(62, ' ') + "."), "Files of the week");
  // Only the dot set apart by blanks goes; the one that ends the text stays.
  EXPECT_EQ(outputs::HeaderText("Done.   ."), "Done.");
  EXPECT_EQ(outputs::IsoDate(DosTime(1995, 2, 1)), "1995-02-01");
  const ListedEntry a{"A.ZIP", 100, 0, "GAM", "", state::DescriptionSource::Comment, {}};
  // This size does not fit in 32 bits, so the total must be summed in a wider type.
  const ListedEntry b{"B.ZIP", 5000000000, 0, "GAM", "", state::DescriptionSource::Comment, {}};
  EXPECT_EQ(outputs::TotalLine({&a, &b}), "2 files, 5000000100 bytes");
  EXPECT_EQ(outputs::TotalLine({}), "0 files, 0 bytes");
  EXPECT_EQ(outputs::HtmlEscaped("<script>\"a\" & 'b'</script>"),
            "&lt;script&gt;&quot;a&quot; &amp; &#39;b&#39;&lt;/script&gt;");
}

TEST(Outputs, NewFilesListInTheListsOwnForm) {
  const platform::ClockReading now = Clock(2026, 3, 2, 3, 30);
  const ListedEntry old{"OLD.ZIP", 10, DosTime(2020, 1, 1), "GAM", "old", state::DescriptionSource::Archive,
                        {"OLD.ZIP line"}};
  // Fifteen and a half hours old at that moment. Both of its ready-made lines must come through,
  // in order, ahead of the total.
  const ListedEntry fresh{"NEW.ZIP", 20, DosTime(2026, 3, 1), "GAM", "new", state::DescriptionSource::Archive,
                          {"NEW.ZIP line", "  continued"}};
  // The total counts the new entries alone, 20 bytes and not 30.
  EXPECT_EQ(outputs::NewFilesList("Header .", {&old, &fresh}, now, 7),
            (std::vector<std::string>{"Header .", "NEW.ZIP line", "  continued", "1 files, 20 bytes"}));
  EXPECT_EQ(outputs::NewFilesList("Header .", {&old}, now, 7),
            (std::vector<std::string>{"Header .", "0 files, 0 bytes"}));
}

// The page and the data read the list's CP437 as UTF-8, escape what they must,
// and keep the list's order; the page groups the entries by area.
TEST(Outputs, PageAndDataOfTheSameEntries) {
  // Byte 0x82 is é in CP437. The description already looks like HTML, so its ampersand must be
  // escaped again on the page for a reader to see the text as written.
  const ListedEntry first{"caf\x82.zip", 1, DosTime(1995, 2, 1), "UTL", "<b>&amp;</b>",
                          state::DescriptionSource::Archive, {}};
  const ListedEntry second{"R&D.ZIP", 2, DosTime(1996, 3, 4), "GAM", "no description",
                           state::DescriptionSource::Comment, {}};
  // UTL again after a GAM entry: the page must pull this one up to the first, while the data
  // leaves it at index 2.
  const ListedEntry third{"Z.ZIP", 3, DosTime(1997, 5, 6), "UTL", "last", state::DescriptionSource::List, {}};
  outputs::RunSummary summary;
  summary.Header = "Files \x84";
  summary.Started = Clock(2026, 12, 25, 23, 30);
  // Three and a half hours west of UTC, -12600 seconds; the data must write it as -03:30, with the
  // minutes.
  summary.Started.UtcOffset = -(3 * 3600 + 1800);
  summary.Zip = 3;
  summary.Total = 3;
  summary.Directories = {{"/srv/files/*.*", "UTL", ""}};

  std::string page;
  outputs::WriteHtmlPage({&first, &second, &third}, summary, [&page](const std::string& text) { page += text; });
  EXPECT_NE(page.find("<title>Files \xc3\xa4</title>"), std::string::npos);
  EXPECT_NE(page.find("<h3 class=\"name\">caf\xc3\xa9.zip</h3>"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"description\">&lt;b&gt;&amp;amp;&lt;/b&gt;</p>"), std::string::npos);
  EXPECT_NE(page.find("<h3 class=\"name\">R&amp;D.ZIP</h3>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // UTL first, as it comes first in the list, with both of its entries.
  EXPECT_LT(page.find("<h2>UTL</h2>"), page.find("Z.ZIP"));
  EXPECT_LT(page.find("Z.ZIP"), page.find("<h2>GAM</h2>"));
  EXPECT_NE(page.find("3 files, 6 bytes"), std::string::npos);

  std::string json;
  outputs::WriteJsonData({&first, &second, &third}, summary, [&json](const std::string& text) { json += text; });
  // parse throws on malformed JSON and on text that is not UTF-8, so a CP437 byte let through
  // would fail here.
  const nlohmann::json data = nlohmann::json::parse(json);
  std::string none;
  outputs::WriteJsonData({}, summary, [&none](const std::string& text) { none += text; });
  EXPECT_EQ(nlohmann::json::parse(none)["entries"], nlohmann::json::array());
  EXPECT_EQ(data["header"], "Files \xc3\xa4");
  // Comparing the whole object also catches a missing or an extra key. The description stands
  // unescaped, as HTML rules do not apply to the data.
  EXPECT_EQ(data["entries"][0], nlohmann::json({{"name", "caf\xc3\xa9.zip"},
                                                {"size", 1},
                                                {"date", "1995-02-01"},
                                                {"area", "UTL"},
                                                {"description", "<b>&amp;</b>"},
                                                {"source", "archive"}}));
  EXPECT_EQ(data["entries"][1]["source"], "comment");
  EXPECT_EQ(data["entries"][2]["source"], "description list");
  EXPECT_EQ(data["summary"]["started"], "2026-12-25T23:30:00-03:30");
  EXPECT_EQ(data["summary"]["counts"]["other"], 0);
  EXPECT_EQ(data["summary"]["directories"][0], nlohmann::json({{"mask", "/srv/files/*.*"}, {"area", "UTL"},
                                                               {"searched", true}}));
  EXPECT_EQ(data["summary"]["total"], "3 files, 6 bytes");
}

}  // namespace
