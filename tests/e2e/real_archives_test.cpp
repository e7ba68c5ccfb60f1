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
#include <vector>

#include "support/sandbox.h"

using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::RunResult;
using testing_support::Sandbox;
using testing_support::ValidConfig;

namespace fs = std::filesystem;

namespace {

// The compiled stand-ins are built beside the program.
const std::string kArchiverPath =
    fs::path(TARVELL_BINARY).parent_path().string() + "/standins:/usr/bin:/bin";
const std::string kDate = "05-17-96";
const std::string kHeader = "Files of the week";
const std::vector<std::string> kOrderingLog = {
    "begin of index building...", "end of index building...", "begin of index sorting...",
    "end of index sorting...",    "begin of file writing...", "end of file writing..."};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }
std::string Pad(const std::string& text, std::size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}
std::string Stamped(const std::string& message) { return "# hh:mm:ss  " + message; }

// The whole log of one run that found every archiver: `walk` holds the lines
// between the begin and the end of the search.
std::string RunLog(const std::vector<std::string>& walk, int zip, int arj, int lzh, int total) {
  std::vector<std::string> lines = {"", "----------  DAY, Tarvell v1.01", Stamped("begin of run..."),
                                    Stamped("begin of file_id.diz searching...")};
  for (const std::string& line : walk) lines.push_back(Stamped(line));
  lines.push_back(Stamped("end of file_id.diz searching..."));
  for (const std::string& line : kOrderingLog) lines.push_back(Stamped(line));
  char stats[128];
  std::snprintf(stats, sizeof stats, "zip: %4d  arj: %4d  lzh: %4d  other: %4d  total: %4d", zip, arj, lzh,
                total - zip - arj - lzh, total);
  lines.push_back(Stamped(stats));
  lines.push_back(Stamped("end of run!"));
  return CrLf(lines);
}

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
    std::string missing;
    for (const char* tool : {"zip", "unzip", "arj", "jlha", "lhasa", "python3"})
      if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0)
        missing += std::string(" ") + tool;
    if (!missing.empty()) GTEST_SKIP() << "missing tools:" << missing;
    box_.MakeDir("area");
  }

  // Runs a shell command in the sandbox, its output discarded.
  void Shell(const std::string& command) const {
    const std::string line = "cd " + Quoted(box_.Root()) + " && { " + command + "; } </dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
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

  // Only the catalogue and the log are new; the archives are as they were.
  EXPECT_EQ(box_.List(), (std::vector<std::string>{"FILES.LST", "area", "bin", "tarvell.cfg", "tarvell.log"}));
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

  EXPECT_EQ(box_.List(), (std::vector<std::string>{"FILES.LST", "area", "bin", "tarvell.cfg", "tarvell.log"}));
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

}  // namespace
