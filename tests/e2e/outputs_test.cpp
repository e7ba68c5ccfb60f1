// End-to-end: the outputs beside the list (UTF8FILE, HTMLFILE, JSONFILE,
// NEWDAYS with NEWFILE) over a mixed area, checked against iconv, the JSON
// schema and Chromium's headless shell; written like the list, kept after a
// failed run, refused before the harvest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/sandbox.h"

using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::RunResult;
using testing_support::Sandbox;

namespace {

constexpr const char* kOutputKeys[] = {"UTF8FILE = FILES.TXT", "HTMLFILE = files.html", "JSONFILE = files.json",
                                       "NEWDAYS = 7", "NEWFILE = NEW.LST"};
const std::vector<std::string> kOutputs = {"FILES.TXT", "files.html", "files.json", "NEW.LST"};

// What a shell command prints, and its exit status.
std::string Output(const std::string& command, int* status = nullptr) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int code = pclose(pipe);
  if (status) *status = code;
  return text;
}

// The stand-in archivers leave the rest of an archive as file_id.diz when its
// first line is their own name; the archives are in two areas.
struct OutputsSandbox : Sandbox {
  OutputsSandbox() {
    for (const char* name : {"pkunzip", "arj", "lha"}) {
      const std::string n = name;
      WriteStandIn(n, "echo " + n + " >> '" + Path("calls.txt") + "'\n"
                      "archive=; prev=; for a; do archive=$prev; prev=$a; done\n"
                      "if [ \"$(head -n 1 \"$archive\")\" = " + n + " ]; then tail -n +2 \"$archive\" > file_id.diz; fi");
    }
    WriteStandIn("attrib", "exit 0");
    MakeDir("games");
    MakeDir("tools");
  }
  void Archive(const std::string& path, const std::string& archiver, const std::string& description,
               int daysAgo) const {
    WriteFile(path, archiver + "\n" + description);
    const time_t when = time(nullptr) - daysAgo * 86400L;
    tm local{};
    localtime_r(&when, &local);
    SetDate(path, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  }
  void Configure(const std::vector<std::string>& extra) const {
    std::vector<std::string> lines = extra;
    lines.push_back("DIR = " + Path("games") + " GAM");
    lines.push_back("DIR = " + Path("tools") + " UTL");
    WriteFile("tarvell.cfg", testing_support::ValidConfig(lines));
  }
  RunResult Run() const { return Sandbox::Run({"/CFG=tarvell.cfg"}); }
};

std::vector<std::string> WithOutputKeys(std::vector<std::string> lines) {
  lines.insert(lines.begin(), std::begin(kOutputKeys), std::end(kOutputKeys));
  return lines;
}

// The mixed area: accents in names and descriptions (UTF-8 and CP437), box
// characters that the list strips, markup, a word longer than a phone's
// screen, an archive without description, and dates on both sides of seven days.
struct Fixture {
  std::string name, description;  // as the page and the data show them
};
const std::vector<Fixture> kMixedArea = {
    {"caf\xc3\xa9.zip", "Caf\xc3\xa9 au lait - 100 edition Brewed on Linux."},
    {"R&D.ZIP", "<script>document.title='ran'</script> & <b>bold</b> Caf\xc3\xa9 second line"},
    {"<i>X.ZIP", "Markup in the name"},
    {"NODESC.ARJ", "no description"},
    {"URL.LZH", "See http://example.org/" + std::string(150, 'a') + " for more."},
    {"A long name for the web page, 2026 edition.zip", "On a line of its own in the list"},
};

void MakeMixedArea(const OutputsSandbox& box) {
  // UTF-8 text: the dash becomes "-", the degree sign and the box lines are
  // characters of 176 and above, which the list strips.
  box.Archive("games/caf\xc3\xa9.zip", "pkunzip",
              "Caf\xc3\xa9 au lait \xe2\x80\x93 100\xc2\xb0 edition \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\n"
              "Brewed on Linux.\n",
              2);
  // CP437 text with box characters.
  box.Archive("games/R&D.ZIP", "pkunzip",
              "<script>document.title='ran'</script> & <b>bold</b> \xc9\xcd\xbb Caf\x82\r\nsecond line\r\n", 6);
  box.Archive("games/<i>X.ZIP", "pkunzip", "Markup in the name\r\n", 8);
  box.Archive("tools/NODESC.ARJ", "none", "", 400);
  box.Archive("tools/URL.LZH", "lha", "See http://example.org/" + std::string(150, 'a') + " for more.\r\n", 3000);
  box.Archive("tools/A long name for the web page, 2026 edition.zip", "pkunzip",
              "On a line of its own in the list\r\n", 30);
}

// The entries of a list (its lines after the header), each its lines.
std::vector<std::vector<std::string>> EntriesOf(const std::string& list) {
  std::vector<std::vector<std::string>> entries;
  std::size_t at = list.find("\r\n") + 2;
  for (std::size_t end; (end = list.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = list.substr(at, end - at);
    if (line.empty() || line[0] != ' ') entries.emplace_back();
    entries.back().push_back(line);
  }
  return entries;
}

TEST(OutputFiles, AMixedAreaInEveryForm) {
  OutputsSandbox box;
  MakeMixedArea(box);
  // FORCEDATE puts today's date into the list; which files are new still goes
  // by their own dates.
  box.Configure(WithOutputKeys({"FORCEDATE = Y", "DIR = " + box.Path("gone") + " OLD"}));
  RunResult r = box.Run();
  ASSERT_EQ(r.exitCode, 0) << r.screen;
  const std::string list = box.ReadFile("FILES.LST");

  // The list in UTF-8 is the list as iconv converts it, with line feeds alone.
  EXPECT_EQ(box.ReadFile("FILES.TXT"), Output("iconv -f CP437 -t UTF-8 '" + box.Path("FILES.LST") + "' | tr -d '\\r'"));
  EXPECT_NE(box.ReadFile("FILES.TXT").find("caf\xc3\xa9.zip"), std::string::npos);

  // The new files: those of two and six days ago, not eight or more.
  std::string expectedNew = list.substr(0, list.find("\r\n") + 2);
  for (const auto& entry : EntriesOf(list))
    if (entry[0].compare(0, 4, "caf\x82") == 0 || entry[0].compare(0, 7, "R&D.ZIP") == 0)
      expectedNew += CrLf(entry);
  expectedNew += CrLf({"2 files, " + std::to_string(box.ReadFile("games/caf\xc3\xa9.zip").size() +
                                                   box.ReadFile("games/R&D.ZIP").size()) + " bytes"});
  EXPECT_EQ(box.ReadFile("NEW.LST"), expectedNew);

  // The data: valid against its schema, every entry in the list's order.
  int status = 0;
  const std::string schemaCheck = Output("python3 '" TARVELL_SOURCE_DIR "/tests/e2e/outputs_check.py' schema '"
                                         TARVELL_SOURCE_DIR "/doc/tarvell-json.schema.json' '" +
                                         box.Path("files.json") + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << schemaCheck;
  const nlohmann::json data = nlohmann::json::parse(box.ReadFile("files.json"));
  EXPECT_EQ(data["header"], "Files of the week");
  ASSERT_EQ(data["entries"].size(), kMixedArea.size());
  std::vector<std::string> names;
  for (const auto& entry : data["entries"]) names.push_back(entry["name"]);
  // In the list's order (SORT = DN over FORCEDATE's date: by name); a long name
  // stands on a line of its own, above a line whose name column is blank.
  std::vector<std::string> expectedNames;
  for (const auto& entry : EntriesOf(list)) {
    const bool longName = entry.size() > 1 && entry[1].compare(0, 12, std::string(12, ' ')) == 0;
    std::string name = longName ? entry[0] : entry[0].substr(0, 12);
    name.erase(name.find_last_not_of(' ') + 1);
    expectedNames.push_back(Output("printf '%s' '" + name + "' | iconv -f CP437 -t UTF-8"));
  }
  EXPECT_EQ(names, expectedNames);
  for (const auto& entry : data["entries"]) {
    const std::string name = entry["name"];
    const auto fixture = std::find_if(kMixedArea.begin(), kMixedArea.end(),
                                      [&](const Fixture& f) { return f.name == name; });
    ASSERT_NE(fixture, kMixedArea.end()) << name;
    EXPECT_EQ(entry["description"], fixture->description) << name;
    EXPECT_EQ(entry["source"], name == "NODESC.ARJ" ? "comment" : "archive") << name;
    const bool tool = name == "NODESC.ARJ" || name == "URL.LZH" || name.size() > 12;
    EXPECT_EQ(entry["area"], tool ? "UTL" : "GAM") << name;
    EXPECT_EQ(entry["size"], box.ReadFile((entry["area"] == "UTL" ? "tools/" : "games/") + name).size());
  }
  const auto& summary = data["summary"];
  EXPECT_EQ(summary["counts"], nlohmann::json({{"zip", 4}, {"arj", 1}, {"lzh", 1}, {"other", 0}, {"total", 6}}));
  ASSERT_EQ(summary["directories"].size(), 3u);
  EXPECT_EQ(summary["directories"][0]["searched"], false);
  EXPECT_EQ(summary["directories"][0]["message"],
            "directory not searched: " + box.Path("gone") + "/ - No such file or directory");
  EXPECT_EQ(summary["files"], 6);

  // The page, as a browser shows it.
  std::string expected;
  for (const Fixture& f : kMixedArea) expected += f.name + "\t" + f.description + "\n";
  box.WriteFile("expected.tsv", expected);
  const std::string pageCheck = Output("python3 '" TARVELL_SOURCE_DIR "/tests/e2e/outputs_check.py' page '" +
                                       box.Path("files.html") + "' '" + box.Path("expected.tsv") +
                                       "' 'Files of the week' 2>&1", &status);
  EXPECT_EQ(status, 0) << pageCheck;
  const std::string page = box.ReadFile("files.html");
  EXPECT_NE(page.find("<p class=\"total\">" + summary["total"].get<std::string>() + "</p>"), std::string::npos);
}

TEST(OutputFiles, WithoutTheKeysTheListIsTodaysByteForByte) {
  OutputsSandbox box;
  MakeMixedArea(box);
  box.Configure({});
  ASSERT_EQ(box.Run().exitCode, 0);
  const std::string list = box.ReadFile("FILES.LST");
  const std::string log = MaskClock(box.ReadFile("tarvell.log"));
  box.WriteFile("tarvell.log", "");
  box.Configure(WithOutputKeys({}));
  ASSERT_EQ(box.Run().exitCode, 0);
  EXPECT_EQ(box.ReadFile("FILES.LST"), list);
  EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")), log);
  for (const std::string& output : kOutputs) EXPECT_TRUE(box.Exists(output)) << output;
}

TEST(OutputFiles, AFailedRunKeepsEveryOutputAsItWas) {
  struct Case {
    const char* what;
    std::function<void(OutputsSandbox&)> prepare;
    int exitCode;
  } cases[] = {
      {"nothing catalogued",
       [](OutputsSandbox& b) {
         b.WriteFile("tarvell.cfg", testing_support::ValidConfig(WithOutputKeys({"DIR = " + b.Path("gone") + " OLD"})));
       },
       7},
      {"SIGTERM while an archiver runs", [](OutputsSandbox& b) { b.WriteStandIn("pkunzip", "kill -TERM $PPID"); }, 255},
      // The list fits under the limit, the page does not.
      {"a file size limit while writing the page", [](OutputsSandbox& b) { b.SetFileSizeLimit(2500); }, 255},
  };
  for (Case& c : cases) {
    OutputsSandbox box;
    MakeMixedArea(box);
    box.Configure(WithOutputKeys({}));
    ASSERT_EQ(box.Run().exitCode, 0) << c.what;
    ASSERT_LT(box.ReadFile("FILES.LST").size(), 2500u);
    ASSERT_GT(box.ReadFile("files.html").size(), 2500u);
    std::vector<std::string> good;
    for (const std::string& output : kOutputs) good.push_back(box.ReadFile(output));
    const std::string goodList = box.ReadFile("FILES.LST");
    const std::vector<std::string> names = box.List();

    c.prepare(box);
    RunResult r = box.Run();
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.screen;
    EXPECT_EQ(box.ReadFile("FILES.LST"), goodList) << c.what;
    for (std::size_t i = 0; i < kOutputs.size(); ++i) EXPECT_EQ(box.ReadFile(kOutputs[i]), good[i]) << c.what;
    EXPECT_EQ(box.List(), names) << c.what;  // no temporary left
  }
}

TEST(OutputFiles, APathThatCannotBeWrittenIsRefusedBeforeTheHarvest) {
  struct Case {
    std::string key, name;
  } cases[] = {
      {"HTMLFILE", "nodir/files.html"},
      {"UTF8FILE", "games"},        // a directory
      {"JSONFILE", "FILES.LST"},    // the list itself
      {"NEWFILE", "tarvell.cfg"},   // the configuration
      {"JSONFILE", "./files.html"}, // the page's file
  };
  for (const Case& c : cases) {
    OutputsSandbox box;
    MakeMixedArea(box);
    box.WriteFile("FILES.LST", "the last good list\r\n");
    box.Configure({"HTMLFILE = files.html", "NEWDAYS = 7", "NEWFILE = NEW.LST", c.key + " = " + c.name});
    RunResult r = box.Run();
    EXPECT_EQ(r.exitCode, 4) << c.name;
    EXPECT_EQ(r.screen, "\nImpossible to create \"" + c.name + "\" - Program halted!\n\n") << c.name;
    EXPECT_NE(box.ReadFile("tarvell.log").find("Unable to create \"" + c.name + "\" - Program halted!"),
              std::string::npos);
    EXPECT_FALSE(box.Exists("calls.txt")) << c.name;  // no archiver ran
    EXPECT_EQ(box.ReadFile("FILES.LST"), "the last good list\r\n");
    EXPECT_EQ(box.List(), (std::vector<std::string>{"FILES.LST", "bin", "games", "tarvell.cfg", "tarvell.log", "tools"}))
        << c.name;
  }
}

// A device gets its output at the end, as the list does; a FIFO that nobody
// reads is refused before the harvest.
TEST(OutputFiles, ADeviceOrAFifo) {
  OutputsSandbox box;
  MakeMixedArea(box);
  box.Configure({"HTMLFILE = /dev/null", "JSONFILE = files.json"});
  ASSERT_EQ(box.Run().exitCode, 0);
  EXPECT_TRUE(box.Exists("files.json"));
  ASSERT_EQ(mkfifo(box.Path("fifo").c_str(), 0644), 0);
  box.Configure({"HTMLFILE = fifo"});
  RunResult r = box.Run();
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.screen, "\nImpossible to create \"fifo\" - Program halted!\n\n");
}

}  // namespace
