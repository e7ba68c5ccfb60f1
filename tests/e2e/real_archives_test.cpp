// End-to-end: build/tarvell with the stand-in archivers of build/standins first on
// PATH, over real ZIP, ARJ, SDN, LZH, LHA and self-extracting EXE archives made
// here with zip, arj and jlha (the hostile ones partly with Python's zipfile),
// the real unzip, arj and lhasa underneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalogue/entry_index.h"
#include "catalogue/index_sort.h"
#include "catalogue/sorted_writing.h"
#include "console/run_log.h"
#include "state/run_state.h"
#include "support/expected_log.h"
#include "support/sandbox.h"

using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::MissingTools;
using testing_support::Pad;
using testing_support::Quoted;
using testing_support::RunLog;
using testing_support::RunResult;
using testing_support::Sandbox;
using testing_support::Stamped;
using testing_support::ValidConfig;

namespace fs = std::filesystem;

namespace {

const std::string kArchiverPath = testing_support::StandinsDirectory() + ":/usr/bin:/bin";
const std::string kDate = "05-17-96";
const std::string kHeader = "Files of the week";

struct Member {
  std::string path;
  std::string content;   // the target when `link`
  bool link = false;
};

enum class Packer { Zip, Arj, Lzh };

// Every file under a directory with its type, size and modification time.
std::vector<std::string> Snapshot(const std::string& dir) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const fs::file_status status = entry.symlink_status();
    std::string line = fs::relative(entry.path(), dir).string() + " type " +
                       std::to_string(static_cast<int>(status.type()));
    if (fs::is_regular_file(status))
      line += " size " + std::to_string(entry.file_size()) + " time " +
              std::to_string(entry.last_write_time().time_since_epoch().count());
    files.push_back(line);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Names beside the sandbox that a stray description could have: the sandbox's
// parent is /tmp, shared with the tests that run alongside, so only these are
// compared.
std::vector<std::string> DescriptionsBeside(const Sandbox& box) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(box.Root()).parent_path())) {
    std::string name = entry.path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("file_id") != std::string::npos || lower.find(".diz") != std::string::npos)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class RealArchives : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTools({"zip", "unzip", "arj", "jlha", "lhasa", "python3"});
    if (!missing.empty()) GTEST_SKIP() << "missing tools:" << missing;
    box_.MakeDir("area");
  }

  // Runs a shell command in the sandbox, its output discarded.
  void Shell(const std::string& command) const {
    ASSERT_EQ(box_.Shell(command), 0) << command;
  }

  // Packs the members, staged in a directory of their own, into area/NAME.
  void Pack(const std::string& name, Packer packer, const std::vector<Member>& members,
            const std::string& options = std::string()) const {
    box_.MakeDir("stage");
    std::string paths;
    for (const Member& member : members) {
      const std::size_t slash = member.path.rfind('/');
      if (slash != std::string::npos) box_.MakeDir("stage/" + member.path.substr(0, slash));
      if (member.link)
        ASSERT_NO_FATAL_FAILURE(Shell("ln -s " + Quoted(member.content) + " " + Quoted("stage/" + member.path)));
      else
        box_.WriteFile("stage/" + member.path, member.content);
      paths += " " + Quoted(member.path);
    }
    const char* command = packer == Packer::Zip ? "zip -q -X" : packer == Packer::Arj ? "arj a" : "jlha a";
    const char* packed = packer == Packer::Zip ? "packed.zip" : packer == Packer::Arj ? "packed.arj" : "packed.lzh";
    ASSERT_NO_FATAL_FAILURE(Shell(std::string("cd stage && ") + command + " " + options + " ../" + packed + paths +
                                  " && cd .. && mv " + packed + " " + Quoted("area/" + name) + " && rm -rf stage"));
  }

  // The catalogue lines of an archive in area/, described or not.
  std::string Entry(const std::string& name, const std::string& description = std::string()) const {
    const std::string size = std::to_string(fs::file_size(box_.Path("area/" + name)));
    const std::string head = Pad(name, 12) + std::string(9 - size.size(), ' ') + size + "  " + kDate;
    if (description.empty()) return head + Pad("  no description", 46) + "???";
    return head + "  " + Pad(description, 43) + " REA";
  }

  // The entry line of an archive in DIR/ with the code, and the continuation lines.
  std::vector<std::string> EntryIn(const std::string& dir, const std::string& name, const std::string& first,
                                   const std::string& code, const std::vector<std::string>& more = {}) const {
    const std::string size = std::to_string(fs::file_size(box_.Path(dir + "/" + name)));
    std::vector<std::string> lines = {Pad(name, 12) + std::string(9 - size.size(), ' ') + size + "  " + kDate + "  " +
                                      Pad(first, 43) + " " + code};
    for (const std::string& text : more) lines.push_back("  " + Pad(text, 74) + "   .");
    return lines;
  }

  RunResult Run() const { return box_.Run({"/CFG=tarvell.cfg"}, kArchiverPath); }

  void DateAll() const {
    for (const std::string& name : box_.List("area")) box_.SetDate("area/" + name, 1996, 5, 17);
  }

  Sandbox box_;
};

// A description of two lines that names where it came from.
std::string Diz(const std::string& archive, const std::string& member) {
  return CrLf({archive + " from " + member, "second line"});
}
std::string Described(const std::string& archive, const std::string& member) {
  return archive + " from " + member + " second line";
}

TEST_F(RealArchives, EveryTypeInBothCasesSelfExtractorsAndArchivesWithoutADescription) {
  const std::string readme = CrLf({"read me"});
  // One archive of each type with FILE_ID.DIZ and one with file_id.diz; SDN is
  // ARJ and LHA is LZH under another extension.
  const struct {
    const char* name;
    Packer packer;
  } typed[] = {{"ZIPUP.ZIP", Packer::Zip},  {"ZIPLOW.ZIP", Packer::Zip}, {"ARJUP.ARJ", Packer::Arj},
               {"ARJLOW.ARJ", Packer::Arj}, {"SDNUP.SDN", Packer::Arj}, {"SDNLOW.SDN", Packer::Arj},
               {"LZHUP.LZH", Packer::Lzh},  {"LZHLOW.LZH", Packer::Lzh}, {"LHAUP.LHA", Packer::Lzh},
               {"LHALOW.LHA", Packer::Lzh}};
  for (const auto& archive : typed) {
    const bool lower = std::string(archive.name).find("LOW") != std::string::npos;
    const std::string member = lower ? "file_id.diz" : "FILE_ID.DIZ";
    ASSERT_NO_FATAL_FAILURE(Pack(archive.name, archive.packer,
                                 {{member, Diz(archive.name, member)}, {"README.TXT", readme}}));
  }
  // A self-extractor: a DOS program stub with a zip after it, offsets fixed.
  ASSERT_NO_FATAL_FAILURE(Pack("SFX.ZIP", Packer::Zip, {{"FILE_ID.DIZ", Diz("SFX.EXE", "FILE_ID.DIZ")}}));
  box_.WriteFile("stub", "MZ\x90" + std::string(1, '\0') + "This program cannot be run in DOS mode.\r\n$" +
                             std::string(1500, '\xe9'));
  ASSERT_NO_FATAL_FAILURE(
      Shell("cat stub area/SFX.ZIP > area/SFX.EXE && rm stub area/SFX.ZIP && zip -q -A area/SFX.EXE"));
  // No description at all, and one only in a subdirectory that does not wrap
  // the whole archive, for each archiver.
  ASSERT_NO_FATAL_FAILURE(Pack("NODIZ.ZIP", Packer::Zip, {{"README.TXT", readme}}));
  const std::string sub = CrLf({"in a subdirectory, never taken"});
  ASSERT_NO_FATAL_FAILURE(Pack("ZIPSUB.ZIP", Packer::Zip, {{"SUB/FILE_ID.DIZ", sub}, {"README.TXT", readme}}));
  ASSERT_NO_FATAL_FAILURE(Pack("ARJSUB.ARJ", Packer::Arj, {{"SUB/FILE_ID.DIZ", sub}, {"README.TXT", readme}}));
  ASSERT_NO_FATAL_FAILURE(Pack("LZHSUB.LZH", Packer::Lzh, {{"SUB/FILE_ID.DIZ", sub}, {"README.TXT", readme}}));
  box_.WriteFile("area/NOTES.TXT", readme);
  DateAll();
  // Every file catalogued, and self-extractors offered to all three archivers.
  box_.WriteFile("tarvell.cfg", ValidConfig({"SCANEXT = N", "LZHEXE = Y", "DIR = area REA"}));
  const std::vector<std::string> area = Snapshot(box_.Path("area"));
  const std::vector<std::string> beside = DescriptionsBeside(box_);

  RunResult r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.screen;

  // SORT = DN with one date for all: by name key, the higher first.
  EXPECT_EQ(box_.ReadFile("FILES.LST"),
            CrLf({Pad(kHeader, 79) + ".",
                  Entry("ZIPUP.ZIP", Described("ZIPUP.ZIP", "FILE_ID.DIZ")),
                  Entry("ZIPSUB.ZIP"),
                  Entry("ZIPLOW.ZIP", Described("ZIPLOW.ZIP", "file_id.diz")),
                  Entry("SFX.EXE", Described("SFX.EXE", "FILE_ID.DIZ")),
                  Entry("SDNUP.SDN", Described("SDNUP.SDN", "FILE_ID.DIZ")),
                  Entry("SDNLOW.SDN", Described("SDNLOW.SDN", "file_id.diz")),
                  Entry("NOTES.TXT"),
                  Entry("NODIZ.ZIP"),
                  Entry("LZHUP.LZH", Described("LZHUP.LZH", "FILE_ID.DIZ")),
                  Entry("LZHSUB.LZH"),
                  Entry("LZHLOW.LZH", Described("LZHLOW.LZH", "file_id.diz")),
                  Entry("LHAUP.LHA", Described("LHAUP.LHA", "FILE_ID.DIZ")),
                  Entry("LHALOW.LHA", Described("LHALOW.LHA", "file_id.diz")),
                  Entry("ARJUP.ARJ", Described("ARJUP.ARJ", "FILE_ID.DIZ")),
                  Entry("ARJSUB.ARJ"),
                  Entry("ARJLOW.ARJ", Described("ARJLOW.ARJ", "file_id.diz"))}));
  // The EXE counts under pkunzip only, which gave its description.
  EXPECT_EQ(MaskClock(box_.ReadFile("tarvell.log")),
            RunLog({"searching in area/*.*", "unknow compressor for file \"NOTES.TXT   \""}, 5, 5, 5, 16));

  // Only the catalogue, the log and the description cache are new; the archives are as they were.
  EXPECT_EQ(box_.List(),
            (std::vector<std::string>{"FILES.LST", "area", "bin", "tarvell.cache", "tarvell.cfg", "tarvell.log"}));
  EXPECT_EQ(Snapshot(box_.Path("area")), area);
  EXPECT_EQ(DescriptionsBeside(box_), beside);
}

TEST_F(RealArchives, HostileArchivesGetNoDescriptionAndChangeNothingElse) {
  // A link named FILE_ID.DIZ: the link is not followed, nor its target taken.
  ASSERT_NO_FATAL_FAILURE(Pack("ZIPLINK.ZIP", Packer::Zip, {{"FILE_ID.DIZ", "/etc/passwd", true}}, "--symlinks"));
  ASSERT_NO_FATAL_FAILURE(Pack("ARJLINK.ARJ", Packer::Arj, {{"FILE_ID.DIZ", "/etc/passwd", true}}, "-a1"));
  // Descriptions of 2 MiB, over the 1 MiB that the stand-ins take.
  std::string big;
  while (big.size() < (2u << 20)) big += "a very long description line\r\n";
  for (const auto& [name, packer] : {std::pair<const char*, Packer>{"ZIPBIG.ZIP", Packer::Zip},
                                     {"ARJBIG.ARJ", Packer::Arj}, {"LZHBIG.LZH", Packer::Lzh}})
    ASSERT_NO_FATAL_FAILURE(Pack(name, packer, {{"FILE_ID.DIZ", big}}));
  // Members that climb out of the working directory, which zip will not make.
  box_.WriteFile("climb.py",
                 "import zipfile\n"
                 "with zipfile.ZipFile('area/ZIPCLIMB.ZIP', 'w') as z:\n"
                 "    z.writestr('../file_id.diz', b'climbed\\r\\n')\n"
                 "    z.writestr('../FILE_ID.DIZ', b'climbed\\r\\n')\n"
                 "    z.writestr('README.TXT', b'read me\\r\\n')\n");
  ASSERT_NO_FATAL_FAILURE(Shell("python3 climb.py && rm climb.py"));
  DateAll();
  box_.WriteFile("tarvell.cfg", ValidConfig({"DIR = area REA"}));
  const std::vector<std::string> area = Snapshot(box_.Path("area"));
  const std::vector<std::string> beside = DescriptionsBeside(box_);

  RunResult r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.screen;
  EXPECT_EQ(box_.ReadFile("FILES.LST"),
            CrLf({Pad(kHeader, 79) + ".", Entry("ZIPLINK.ZIP"), Entry("ZIPCLIMB.ZIP"), Entry("ZIPBIG.ZIP"),
                  Entry("LZHBIG.LZH"), Entry("ARJLINK.ARJ"), Entry("ARJBIG.ARJ")}));
  EXPECT_EQ(MaskClock(box_.ReadFile("tarvell.log")), RunLog({"searching in area/*.*"}, 3, 2, 1, 6));

  EXPECT_EQ(box_.List(),
            (std::vector<std::string>{"FILES.LST", "area", "bin", "tarvell.cache", "tarvell.cfg", "tarvell.log"}));
  EXPECT_TRUE(box_.List("bin").empty());
  EXPECT_EQ(Snapshot(box_.Path("area")), area);
  EXPECT_EQ(DescriptionsBeside(box_), beside);
}

// Every line of a catalogue ends with CR LF, holds no other byte below 32 and is
// FIRSTCODE + 2 characters long.
void ExpectCleanLines(const std::string& catalogue, std::size_t firstCode) {
  std::size_t start = 0;
  int number = 1;
  for (std::size_t end; (end = catalogue.find("\r\n", start)) != std::string::npos; start = end + 2, ++number) {
    const std::string line = catalogue.substr(start, end - start);
    EXPECT_EQ(line.size(), firstCode + 2) << "line " << number << ": " << line;
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }))
        << "line " << number << ": " << line;
  }
  EXPECT_EQ(start, catalogue.size()) << "the last line does not end with CR LF";
}

TEST_F(RealArchives, TextMadeOnLinuxReachesTheListClean) {
  // Forty words of eight characters with their blank, in one line without a break.
  std::string paragraph;
  for (int i = 1; i <= 40; ++i) paragraph += (i > 1 ? " para" : "para") + std::string(i < 10 ? "00" : "0") + std::to_string(i);
  const struct {
    const char* dir;
    const char* name;
    Packer packer;
    std::string diz;
  } archives[] = {
      {"area", "LFONLY.ZIP", Packer::Zip, "Made on Unix\nwith LF line ends\nonly\n"},
      {"area", "UTF8.ARJ", Packer::Arj,
       "Caf\xc3\xa9 cr\xc3\xa8me \xe2\x80\x93 \xe2\x80\x9cna\xc3\xafve\xe2\x80\x9d 5\xe2\x82\xac\n"
       "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n"},
      {"area", "ANSI.LZH", Packer::Lzh, "\x1b[1;33mYellow\x1b[0m title\x07\r\n\x1b[2J\x1b[Hsecond line\x7f\r\n"},
      {"area", "LONG.ZIP", Packer::Zip, paragraph + "\n"},
      {"more", "CRLF.ZIP", Packer::Zip, "DOS-made caf\x82\r\n\xdb\xdb\xdb\r\n\x1a"},  // as before
  };
  box_.MakeDir("more");
  for (const auto& archive : archives) {
    ASSERT_NO_FATAL_FAILURE(Pack(archive.name, archive.packer, {{"file_id.diz", archive.diz}}));
    if (std::string(archive.dir) != "area") {
      ASSERT_NO_FATAL_FAILURE(Shell(std::string("mv area/") + archive.name + " " + archive.dir + "/"));
    }
  }
  DateAll();
  for (const std::string& name : box_.List("more")) box_.SetDate("more/" + name, 1996, 5, 17);

  // The paragraph wraps: five words on the entry line, nine on each continuation line.
  std::vector<std::string> words;
  for (std::size_t at = 0; at < paragraph.size(); at += 8) words.push_back(paragraph.substr(at, 7));
  auto joined = [&](std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t i = from; i < from + count && i < words.size(); ++i) text += (text.empty() ? "" : " ") + words[i];
    return text;
  };
  std::vector<std::string> expected = {Pad(kHeader, 79) + "."};
  for (const std::vector<std::string>& entry :
       {EntryIn("area", "UTF8.ARJ", "Caf\x82 cr\x8a" "me - \"na\x8b" "ve\" 5?", "REA"),
        EntryIn("area", "LONG.ZIP", joined(0, 5), "REA",
                {joined(5, 9), joined(14, 9), joined(23, 9), joined(32, 9)}),
        EntryIn("area", "LFONLY.ZIP", "Made on Unix with LF line ends only", "REA"),
        EntryIn("more", "CRLF.ZIP", "DOS-made caf\x82", "MOR"),
        EntryIn("area", "ANSI.LZH", "Yellow title second line", "REA")})
    expected.insert(expected.end(), entry.begin(), entry.end());

  // The configuration with LF line ends only, and with CR LF; either way a DIR
  // line appended by echo is a line of its own.
  for (const bool lfOnly : {true, false}) {
    std::string config = ValidConfig({"DIR = area REA"});
    if (lfOnly)
      for (std::size_t at; (at = config.find("\r\n")) != std::string::npos;) config.erase(at, 1);
    box_.WriteFile("tarvell.cfg", config);
    ASSERT_NO_FATAL_FAILURE(Shell("echo 'DIR = more MOR' >> tarvell.cfg"));
    box_.WriteFile("tarvell.log", "");

    RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << (lfOnly ? "LF only: " : "CR LF: ") << r.screen;
    const std::string catalogue = box_.ReadFile("FILES.LST");
    EXPECT_EQ(catalogue, CrLf(expected)) << (lfOnly ? "LF only" : "CR LF");
    ExpectCleanLines(catalogue, 78);
    EXPECT_EQ(MaskClock(box_.ReadFile("tarvell.log")),
              RunLog({"searching in area/*.*", "searching in more/*.*"}, 3, 1, 1, 5));
  }
}

// Parallel runs write what the serial run writes, byte for byte, over an area
// that holds every kind of entry, in several DIR lines.
TEST_F(RealArchives, AnyNumberOfWorkersWritesTheListAndTheLogOfTheSerialRun) {
  const std::string readme = CrLf({"read me"});
  const struct {
    const char* name;
    Packer packer;
    bool described;
  } archives[] = {
      {"area/ZIP.ZIP", Packer::Zip, true},   {"area/ARC.ARJ", Packer::Arj, true},
      {"area/SDN.SDN", Packer::Arj, true},   {"area/LZH.LZH", Packer::Lzh, true},
      {"area/LHA.LHA", Packer::Lzh, true},   {"area/NODIZ.ZIP", Packer::Zip, false},
      {"area/NODIZ.ARJ", Packer::Arj, false}, {"area/NODIZ.LZH", Packer::Lzh, false},
      {"area/ LEAD.ZIP", Packer::Zip, true}, {"area/CR\rIN.ZIP", Packer::Zip, true},
      {"area/LONGER-THAN-12.ZIP", Packer::Zip, true},
  };
  for (const auto& archive : archives) {
    const std::string name = fs::path(archive.name).filename().string();
    ASSERT_NO_FATAL_FAILURE(Pack(name, archive.packer,
                                 {{archive.described ? "FILE_ID.DIZ" : "README.TXT", Diz(name, "FILE_ID.DIZ")}}));
  }
  // Two self-extractors, one a zip (arj and lha try it first), one no archive
  // at all (every archiver tries it); a text file no archiver takes.
  ASSERT_NO_FATAL_FAILURE(Pack("SFX.ZIP", Packer::Zip, {{"FILE_ID.DIZ", Diz("SFX.EXE", "FILE_ID.DIZ")}}));
  box_.WriteFile("stub", "MZ\x90" + std::string(1, '\0') + std::string(1500, '\xe9'));
  ASSERT_NO_FATAL_FAILURE(Shell("cat stub area/SFX.ZIP > area/SFX.EXE && rm area/SFX.ZIP && "
                                "zip -q -A area/SFX.EXE && mv stub area/PLAIN.EXE"));
  box_.WriteFile("area/notes.txt", readme);
  // A second directory with many archives, so that every worker has work, and
  // names unfit or long between them.
  box_.MakeDir("many");
  for (int i = 1; i <= 40; ++i) {
    char name[16];
    const Packer packer = i % 7 == 0 ? Packer::Arj : i % 5 == 0 ? Packer::Lzh : Packer::Zip;
    std::snprintf(name, sizeof name, "M%02d.%s", i, packer == Packer::Arj ? "ARJ" : packer == Packer::Lzh ? "LZH" : "ZIP");
    ASSERT_NO_FATAL_FAILURE(Pack(name, packer, {{i % 6 == 0 ? "OTHER.TXT" : "file_id.diz", Diz(name, "file_id.diz")}}));
    ASSERT_NO_FATAL_FAILURE(Shell(std::string("mv area/") + name + " many/"));
    if (i % 13 == 0) box_.WriteFile("many/M" + std::to_string(i) + "-HAS-A-LONG-NAME.ZIP", readme);
  }
  box_.WriteFile("many/ M99.ZIP", readme);
  DateAll();
  for (const std::string& name : box_.List("many")) box_.SetDate("many/" + name, 1996, 5, 17);
  // SORT = D with one date for all keeps the walk's order in the list.
  box_.WriteFile("tarvell.cfg", ValidConfig({"SCANEXT = N", "LZHEXE = Y", "SORT = D", "DIR = area REA",
                                             "DIR = missing MIS", "DIR = many MAN", "DIR = many/*.ARJ ARJ",
                                             "DIR = area REA"}));
  box_.WriteFile("FILES.LST", "");
  box_.WriteFile("tarvell.log", "");
  std::vector<std::string> files = box_.List();
  files.push_back("tarvell.cache");  // the only file a good run adds
  std::sort(files.begin(), files.end());

  struct Result {
    int exitCode;
    std::string catalogue, log;
  };
  auto runWith = [&](const std::string& jobs) {
    box_.WriteFile("tarvell.log", "");
    std::vector<std::string> env;
    if (!jobs.empty()) env.push_back("TARVELL_JOBS=" + jobs);
    RunResult r = box_.Run({"/CFG=tarvell.cfg"}, kArchiverPath, env);
    Result result{r.exitCode, box_.ReadFile("FILES.LST"), MaskClock(box_.ReadFile("tarvell.log"))};
    box_.WriteFile("FILES.LST", "");
    // Nothing of the run's own is left but its description cache: no work
    // directory, no description.
    EXPECT_EQ(box_.List(), files) << "TARVELL_JOBS=" << jobs;
    return result;
  };
  const Result serial = runWith("1");
  ASSERT_EQ(serial.exitCode, 0);
  // The serial run itself: every kind of line is there, in the walk's order.
  const std::string& log = serial.log;
  EXPECT_NE(log.find("zip:   "), std::string::npos);
  for (const std::string& line :
       {Stamped("searching in area/*.*"), Stamped("name unfit for the list, not listed:  LEAD.ZIP"),
        Stamped("name unfit for the list, not listed: CR?IN.ZIP"), 
        Stamped("unknow compressor for file \"PLAIN.EXE   \""), Stamped("unknow compressor for file \"notes.txt   \""),
        Stamped("searching in missing/*.*"), Stamped("searching in many/*.*"),
        Stamped("searching in many/*.ARJ")})
    EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << line;
  EXPECT_LT(serial.catalogue.find("\r\nM13-HAS-A-LONG-NAME.ZIP\r\n"), serial.catalogue.find("\r\nM14.ZIP"));
  EXPECT_LT(serial.catalogue.find("\r\nM26-HAS-A-LONG-NAME.ZIP\r\n"), serial.catalogue.find("\r\nM27.ZIP"));
  EXPECT_NE(serial.catalogue.find("SFX.EXE from FILE_ID.DIZ"), std::string::npos);
  EXPECT_NE(serial.catalogue.find("M39.ZIP "), std::string::npos);
  EXPECT_NE(serial.catalogue.find("\r\nLONGER-THAN-12.ZIP\r\n" + std::string(12, ' ')), std::string::npos);

  for (const char* jobs : {"2", "3", "8", "16", ""}) {
    const Result parallel = runWith(jobs);
    EXPECT_EQ(parallel.exitCode, serial.exitCode) << "TARVELL_JOBS=" << jobs;
    EXPECT_EQ(parallel.catalogue, serial.catalogue) << "TARVELL_JOBS=" << jobs;
    EXPECT_EQ(parallel.log, serial.log) << "TARVELL_JOBS=" << jobs;
  }
}

}  // namespace

namespace {

// One kind of wild data: the files of the area, the configuration, and what the
// run must make of them.
struct WildFile {
  const char* dir;
  std::string name;
  Packer packer;
  std::string diz;         // empty: the archive holds no description
  int64_t sparseSize = 0;  // not 0: no archive, a sparse file of this size
};
struct WildEntry {
  const char* dir;
  std::string name;    // as on disk
  std::string listed;  // as in the list
  std::string description;
  const char* code;
  std::string sizeText;  // empty: the size in bytes
};
struct WildRow {
  const char* kind;
  std::vector<WildFile> files;
  std::string config;
  std::vector<WildEntry> catalogue;  // in sorted order
  std::vector<std::string> walk;     // log lines between the begin and the end of the search
  int zip, arj, lzh, total;
  std::string comment = "no description";
};

}  // namespace

TEST_F(RealArchives, WildNamesPathsAndConfigurationsGiveCleanLines) {
  const std::string dos = CrLf({"DOS-made"});
  const WildFile good = {"area", "GOOD.ZIP", Packer::Zip, "Good one\n"};
  const WildFile nodiz = {"area", "NODIZ.ZIP", Packer::Zip, ""};
  const WildEntry goodEntry = {"area", "GOOD.ZIP", "GOOD.ZIP", "Good one", "REA", ""};
  const WildEntry nodizEntry = {"area", "NODIZ.ZIP", "NODIZ.ZIP", "", "???", ""};
  const std::string bare = std::string("  HEADER\t=\tFiles of the week\r\nUNKNOWNCODE=???\r\nCOMMENT =\tno description\r\n") +
                           "DATE=E\r\nFILE=FILES.LST\r\nSORT\t=\tDN\r\nFORCEDATE=N\r\nADD_REAL_DATE =N\r\nSCANEXT= Y\r\n" +
                           "LZHEXE=N\r\n\tDIR=area\tREA\r\n";
  const WildRow rows[] = {
      {"control characters in names",
       {good, {"area", "TAB\tX.ZIP", Packer::Zip, "tab\n"}, {"area", "ESC\x1b[1m.ZIP", Packer::Zip, "escape\n"},
        {"area", "LF\nX.ZIP", Packer::Zip, "line feed\n"}, {"area", "DEL\x7f.ZIP", Packer::Zip, "delete\n"}},
       ValidConfig({"DIR = area REA"}),
       {goodEntry},
       {"searching in area/*.*", "name unfit for the list, not listed: DEL?.ZIP",
        "name unfit for the list, not listed: ESC?[1m.ZIP", "name unfit for the list, not listed: LF?X.ZIP",
        "name unfit for the list, not listed: TAB?X.ZIP"},
       1, 0, 0, 1},
      {"UTF-8 names: in CP437, or not listed when CP437 lacks a character",
       {{"area", "caf\xc3\xa9.zip", Packer::Zip, "from the caf\xc3\xa9\n"},
        {"area", "5\xe2\x82\xac.zip", Packer::Zip, "euro\n"},
        {"area", "CAF\x82.ZIP", Packer::Zip, dos}},
       ValidConfig({"DIR = area REA"}),
       // Equal name keys keep their catalogue order.
       {{"area", "CAF\x82.ZIP", "CAF\x82.ZIP", "DOS-made", "REA", ""},
        {"area", "caf\xc3\xa9.zip", "caf\x82.zip", "from the caf\x82", "REA", ""}},
       {"searching in area/*.*", "name unfit for the list, not listed: 5\xe2\x82\xac.zip"},
       2, 0, 0, 2},
      {"types after the last full stop, only those handled",
       {{"area", "v1.2.zip", Packer::Zip, "Version one two\n"}, {"area", "NOTES.PAR", Packer::Zip, "par\n"},
        {"area", "APP.IPA", Packer::Zip, "ipa\n"}, {"area", "GAME.ZIP~", Packer::Zip, "backup\n"}},
       ValidConfig({"DIR = area REA"}),
       {{"area", "v1.2.zip", "v1.2.zip", "Version one two", "REA", ""}},
       {"searching in area/*.*"},
       1, 0, 0, 1},
      {"sizes of ten digits and more",
       {{"area", "SMALL.ZIP", Packer::Zip, "Small one\n"},
        // Not archives: no archiver reads through gigabytes of nothing.
        {"area", "BIG.DAT", Packer::Zip, "", 1234567890},
        {"area", "HUGE.DAT", Packer::Zip, "", 12345678901}},
       ValidConfig({"SCANEXT = N", "DIR = area REA"}),
       {{"area", "SMALL.ZIP", "SMALL.ZIP", "Small one", "REA", ""},
        {"area", "HUGE.DAT", "HUGE.DAT", "", "???", "12056328K"},
        {"area", "BIG.DAT", "BIG.DAT", "", "???", "1234567890"}},
       {"searching in area/*.*", "unknow compressor for file \"BIG.DAT     \"",
        "unknow compressor for file \"HUGE.DAT    \""},
       1, 0, 0, 3},
      {"DIR paths with full stops and blanks",
       {{"ftp.example.org", "FTP.ARJ", Packer::Arj, "From the FTP area\n"},
        // The path with a blank reaches the archiver as one argument.
        {"my files", "MINE.LZH", Packer::Lzh, "Mine\n"}},
       ValidConfig({"DIR = ftp.example.org FTP", "DIR = my files MY  "}),
       {{"my files", "MINE.LZH", "MINE.LZH", "Mine", "MY ", ""},
        {"ftp.example.org", "FTP.ARJ", "FTP.ARJ", "From the FTP area", "FTP", ""}},
       {"searching in ftp.example.org/*.*", "searching in my files/*.*"},
       0, 1, 1, 2},
      {"a DIR path that does not exist",
       {good},
       ValidConfig({"DIR = missing MIS", "DIR = area REA"}),
       {goodEntry},
       {"searching in missing/*.*", "directory not searched: missing/ - No such file or directory",
        "searching in area/*.*"},
       1, 0, 0, 1},
      {"key names inside paths and texts",
       {{"headers-updates", "NEWS.ZIP", Packer::Zip, "News\n"}, {"headers-updates", "NODIZ.ZIP", Packer::Zip, ""}},
       ValidConfig({"COMMENT = no file header", "DIR = headers-updates UPD"}),
       {{"headers-updates", "NODIZ.ZIP", "NODIZ.ZIP", "", "???", ""},
        {"headers-updates", "NEWS.ZIP", "NEWS.ZIP", "News", "UPD", ""}},
       {"searching in headers-updates/*.*"},
       2, 0, 0, 2, "no file header"},
      {"blanks, tabs or nothing around \"=\"",
       {good, nodiz},
       "FIRSTCODE=78\r\n" + bare,
       {nodizEntry, goodEntry},
       {"searching in area/*.*"},
       2, 0, 0, 2},
      {"FIRSTCODE after HEADER and COMMENT",
       {good, nodiz},
       bare + "FIRSTCODE\t= 78\n",
       {nodizEntry, goodEntry},
       {"searching in area/*.*"},
       2, 0, 0, 2},
  };
  for (const WildRow& row : rows) {
    SCOPED_TRACE(row.kind);
    Sandbox& box = box_;
    ASSERT_NO_FATAL_FAILURE(
        Shell("rm -rf area ftp.example.org 'my files' headers-updates FILES.LST tarvell.log && mkdir area"));
    for (const WildFile& file : row.files) {
      box.MakeDir(file.dir);
      const std::string path = std::string(file.dir) + "/" + file.name;
      if (file.sparseSize != 0) {
        box.WriteFile(path, "none\n");
        ASSERT_EQ(truncate(box.Path(path).c_str(), file.sparseSize), 0);
      } else {
        std::vector<Member> members = {{"README.TXT", dos}};
        if (!file.diz.empty()) members.push_back({"file_id.diz", file.diz});
        ASSERT_NO_FATAL_FAILURE(Pack("packed", file.packer, members));
        ASSERT_NO_FATAL_FAILURE(Shell("mv area/packed " + Quoted(path)));
      }
      box.SetDate(path, 1996, 5, 17);
    }
    box.WriteFile("tarvell.cfg", row.config);

    RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.screen;
    std::vector<std::string> expected = {Pad(kHeader, 79) + "."};
    for (const WildEntry& entry : row.catalogue) {
      const std::string size = entry.sizeText.empty()
                                   ? std::to_string(fs::file_size(box.Path(std::string(entry.dir) + "/" + entry.name)))
                                   : entry.sizeText;
      const std::string head = Pad(entry.listed, 12) + Pad(std::string(size.size() < 9 ? 9 - size.size() : 0, ' ') + size, 11) + kDate;
      expected.push_back(entry.description.empty() ? head + Pad("  " + row.comment, 46) + "???"
                                                   : head + "  " + Pad(entry.description, 43) + " " + entry.code);
    }
    const std::string catalogue = box.ReadFile("FILES.LST");
    EXPECT_EQ(catalogue, CrLf(expected));
    ExpectCleanLines(catalogue, 78);
    EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")), RunLog(row.walk, row.zip, row.arj, row.lzh, row.total));
    for (const std::string& line : row.walk) {
      if (line.rfind("directory not searched: ", 0) == 0) {
        EXPECT_NE(r.screen.find(line + "\n"), std::string::npos);
      }
    }
  }
}

namespace {

// An area of real archives with names of every length around the name column,
// UTF-8 among them, for the long-name tests.
struct LongNameArchive {
  std::string name;  // on disk
  Packer packer;
  std::string listed;  // in the list (code page 437)
  int year, month, day;
};

std::string NameOfLength(const std::string& start, std::size_t length, const std::string& ext, char fill) {
  return start + std::string(length - start.size() - ext.size(), fill) + ext;
}

const std::vector<LongNameArchive>& LongNameArea() {
  static const std::vector<LongNameArchive> area = [] {
    const std::string n255 = NameOfLength("n255-", 255, ".zip", 'z');
    const std::string n100 = NameOfLength("n100 with blanks ", 100, ".lzh", 'h');
    const std::string n40 = NameOfLength("n40-", 40, ".arj", 'j');
    std::vector<LongNameArchive> a = {
        {"GAME.ZIP", Packer::Zip, "GAME.ZIP", 1996, 5, 17},
        {"GAME0001.ZIP", Packer::Zip, "GAME0001.ZIP", 1995, 3, 14},
        {"GAME0001.ARJ", Packer::Arj, "GAME0001.ARJ", 1995, 3, 14},
        {"ABCDEFGHI.LZH", Packer::Lzh, "ABCDEFGHI.LZH", 1996, 5, 17},  // 13
        {n40, Packer::Arj, n40, 2001, 12, 31},
        {n100, Packer::Lzh, n100, 1995, 3, 14},
        {n255, Packer::Zip, n255, 1996, 5, 17},
        {"synchronet-3.20-linux.zip", Packer::Zip, "synchronet-3.20-linux.zip", 1996, 5, 17},
        {"synchronet-3.19-linux.zip", Packer::Zip, "synchronet-3.19-linux.zip", 1996, 5, 17},
        // UTF-8: 12 characters in 16 bytes stay in the column, 13 do not; a long
        // name in code page 437 one byte a character.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "ABCD.ZIP", Packer::Zip, "\x82\x82\x82\x82" "ABCD.ZIP", 1995, 3, 14},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "ABCDE.ARJ", Packer::Arj, "\x82\x82\x82\x82" "ABCDE.ARJ", 2001, 12, 31},
        {"caf\xc3\xa9-cr\xc3\xa8me-\xc3\xa9" "dition-sp\xc3\xa9" "ciale.lzh", Packer::Lzh,
         "caf\x82-cr\x8a" "me-\x82" "dition-sp\x82" "ciale.lzh", 1996, 5, 17},
    };
    return a;
  }();
  return area;
}

// A name CP437 cannot show: logged and left out, long or not.
const std::string kUnfitLongName = "prix-5\xe2\x82\xac-seulement-longue.zip";

// An entry of a list as a reader takes it: the line that begins it, and the
// line with its columns (the same line unless a long-name line begins it).
struct ListedEntry {
  std::string name;
  std::string columns;
  std::size_t lines;
};

// Reads a list the way the long-name form is documented, without the
// program's own code.
std::vector<ListedEntry> ReadList(const std::vector<std::string>& lines) {
  std::vector<ListedEntry> entries;
  const std::string blankColumn(12, ' ');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.empty() && line[0] != ' ') {
      const bool longName = i + 1 < lines.size() && lines[i + 1].compare(0, 12, blankColumn) == 0 &&
                            lines[i + 1].size() > 12;
      std::string name = longName ? line : line.substr(0, 12);
      if (!longName) name.erase(name.find_last_not_of(' ') + 1);
      entries.push_back({name, longName ? lines[i + 1] : line, 0});
      if (longName) ++i, ++entries.back().lines;
      ++entries.back().lines;
    } else if (!entries.empty()) {
      ++entries.back().lines;
    }
  }
  return entries;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line does not end with CR LF";
  return lines;
}

// The order the rules give: the whole name in capitals, full stops lowest;
// stable over the walk's order.
std::vector<std::string> ModelOrder(const std::string& sort) {
  struct Keyed {
    std::string listed, name;
    int date;
  };
  std::vector<std::pair<std::string, const LongNameArchive*>> walk;
  for (const LongNameArchive& a : LongNameArea()) walk.emplace_back(a.name, &a);
  std::sort(walk.begin(), walk.end());  // the search's byte order of the names on disk
  std::vector<Keyed> keyed;
  for (const auto& [name, a] : walk) {
    std::string key = a->listed;
    for (char& c : key) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (c == '.') c = 1;
    }
    keyed.push_back({a->listed, key, a->year * 10000 + a->month * 100 + a->day});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&sort](const Keyed& x, const Keyed& y) {
    if (sort == "N") return x.name > y.name;
    if (x.date != y.date || sort == "D") return x.date < y.date;
    return x.name > y.name;
  });
  std::vector<std::string> order;
  for (const Keyed& k : keyed) order.push_back(k.listed);
  return order;
}

// Indexes, sorts and rewrites a list in this process, as a run does with the
// list its harvest wrote.
std::string ResortInProcess(const std::string& list, const std::string& sort, std::size_t firstCode) {
  Sandbox box;
  char here[4096];
  EXPECT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(chdir(box.Root().c_str()), 0);
  state::ResetRunState();
  EXPECT_TRUE(console::TryOpenRunLog());
  state::Settings.OutputFile = state::CatalogueFileName = "FILES.LST";
  state::Settings.DateForm = 'E';
  state::Settings.SortMode = sort;
  state::Settings.FirstCode = static_cast<uint8_t>(firstCode);
  const std::string header = list.substr(0, list.find("\r\n"));
  state::Settings.Header = header;
  box.WriteFile("FILES.LST", list.substr(header.size() + 2));
  catalogue::BuildEntryIndex();
  catalogue::SortEntryIndex();
  catalogue::WriteSortedCatalogue();
  state::CatalogueFile.Close();
  catalogue::RemoveLineStore();
  const std::string again = box.ReadFile("FILES.LST");
  state::ResetRunState();
  EXPECT_EQ(chdir(here), 0);
  return again;
}

class LongNames : public RealArchives {
 protected:
  void MakeArea() {
    for (const LongNameArchive& a : LongNameArea())
      ASSERT_NO_FATAL_FAILURE(Pack(a.name, a.packer, {{"FILE_ID.DIZ", CrLf({"Described", "with more text"})}}));
    ASSERT_NO_FATAL_FAILURE(Pack(kUnfitLongName, Packer::Zip, {{"FILE_ID.DIZ", CrLf({"never listed"})}}));
    for (const LongNameArchive& a : LongNameArea()) box_.SetDate("area/" + a.name, a.year, a.month, a.day);
  }

  void CheckEveryOrder(std::size_t firstCode) {
    ASSERT_NO_FATAL_FAILURE(MakeArea());
    for (const char* sort : {"D", "N", "DN"}) {
      SCOPED_TRACE(std::string("SORT = ") + sort + ", FIRSTCODE = " + std::to_string(firstCode));
      box_.WriteFile("tarvell.cfg", ValidConfig({"FIRSTCODE = " + std::to_string(firstCode),
                                                 std::string("SORT = ") + sort, "DIR = area REA"}));
      box_.WriteFile("tarvell.log", "");
      RunResult r = Run();
      ASSERT_EQ(r.exitCode, 0) << r.screen;
      const std::string list = box_.ReadFile("FILES.LST");
      const std::vector<std::string> lines = SplitCrLf(list);
      const std::vector<ListedEntry> entries = ReadList(lines);

      std::vector<std::string> names;
      for (const ListedEntry& e : entries) names.push_back(e.name);
      // Every entry once, in the order of the rules.
      EXPECT_EQ(names, ModelOrder(sort));
      for (const ListedEntry& e : entries) {
        const LongNameArchive* a = nullptr;
        for (const LongNameArchive& candidate : LongNameArea())
          if (candidate.listed == e.name) a = &candidate;
        ASSERT_NE(a, nullptr) << e.name;
        // The entry line under the name is that archive's, described.
        const std::string size = std::to_string(fs::file_size(box_.Path("area/" + a->name)));
        EXPECT_EQ(e.columns.substr(12, 9), std::string(9 - size.size(), ' ') + size) << e.name;
        EXPECT_EQ(e.columns.substr(33, 9), "Described") << e.name;
        EXPECT_EQ(e.columns.substr(firstCode - 1), "REA") << e.name;
        EXPECT_EQ(e.columns.compare(0, 12, std::string(12, ' ')) == 0, e.name.size() > 12) << e.name;
      }
      // Every line but the long-name lines has the list's width and no control
      // character.
      for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }));
        const bool nameLine = i + 1 < lines.size() && lines[i + 1].compare(0, 12, std::string(12, ' ')) == 0;
        if (!nameLine) {
          EXPECT_EQ(line.size(), firstCode + 2) << line;
        }
      }
      const std::string log = MaskClock(box_.ReadFile("tarvell.log"));
      EXPECT_NE(log.find(Stamped("name unfit for the list, not listed: " + kUnfitLongName) + "\r\n"),
                std::string::npos);
      EXPECT_EQ(log.find("too long"), std::string::npos);
      // Its own output, indexed again, comes out the same.
      EXPECT_EQ(ResortInProcess(list, sort, firstCode), list);
    }
  }
};

TEST_F(LongNames, RealArchivesInEveryOrderAtFirstCode74) { CheckEveryOrder(74); }
TEST_F(LongNames, RealArchivesInEveryOrderAtFirstCode80) { CheckEveryOrder(80); }

}  // namespace
