// End-to-end: build/tarvell with the stand-ins first on PATH over a file area
// of the types ALLTYPES adds (RAR from libarchive's test suite, 7Z, CAB and
// the TARs made here) and over directories described by FILES.BBS and
// DESCRIPT.ION (MOREDESC).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
// The shell commands work on paths relative to the sandbox, such as area/NAME, so the fixtures are
// reached through the source directory compiled into the test.
const std::string kFixtures = std::string(TARVELL_SOURCE_DIR) + "/tests/fixtures/libarchive";
// No test here sets a heading of its own, so this must equal the one that a run with ValidConfig
// writes. Padded to 79 characters and closed with a full stop, it makes a first line of 80.
const std::string kHeader = "Files of the week";

// toupper is undefined for a negative value, hence the cast through unsigned char for names with
// bytes above 127.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Each test fills directories of the sandbox, gives their files one date, writes tarvell.cfg, runs
// the program and compares FILES.LST, and mostly the log too, with text built here. Archives are
// packed in stage/ and moved from there, so that no half-made or helper file lies in a directory
// that is catalogued.
class MoreDescriptions : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp at once and the test body is not run, so a machine without the
  // packers reports a skip and not a failure.
  void SetUp() override {
    const std::string missing = MissingTools({"7z", "bsdtar", "gcab", "zip", "python3"});
    if (!missing.empty()) GTEST_SKIP() << "missing tools:" << missing;
    box_.MakeDir("area");
    box_.MakeDir("stage");
  }

  // A failed ASSERT leaves only the function it stands in. Callers therefore wrap this and the
  // helpers built on it in ASSERT_NO_FATAL_FAILURE, or the test would go on without its archive.
  void Shell(const std::string& command) const {
    ASSERT_EQ(box_.Shell(command), 0) << command;
  }

  // A RAR of libarchive's test suite in area/NAME, with the member OLD renamed
  // to NEW (none when NEW is empty).
  void Rar(const std::string& fixture, const std::string& old, const std::string& renamed,
           const std::string& name) const {
    // The quotes around the new name matter most when it is empty: without them the argument would
    // vanish and the area path would slide into its place. The old name goes in unquoted and must
    // hold no blanks.
    ASSERT_NO_FATAL_FAILURE(Shell("python3 " + Quoted(kFixtures + "/rename_member.py") + " " +
                                  Quoted(kFixtures + "/" + fixture + ".uu") + " " + old + " " + Quoted(renamed) +
                                  " " + Quoted("area/" + name)));
  }

  // Packs everything in stage/ with the command (run in stage/, writing
  // ../packed) into area/NAME, and empties stage/.
  void Pack(const std::string& name, const std::string& command) const {
    // The steps are chained with &&, so the first one that fails gives the whole command a
    // non-zero status. The cd back comes before the move and the cleaning because packed, area/
    // and stage are named from the sandbox root. Since stage/ ends up empty, it has to be filled
    // again before the next call.
    ASSERT_NO_FATAL_FAILURE(Shell("cd stage && " + command + " && cd .. && mv packed " + Quoted("area/" + name) +
                                  " && rm -rf stage && mkdir stage"));
  }

  std::string Entry(const std::string& dir, const std::string& name, const std::string& description,
                    const std::string& code = "REA") const {
    // The size is taken from the disk because packed sizes vary with the installed tools. It may
    // have nine digits at most, as the subtraction below is unsigned.
    const std::string size = std::to_string(fs::file_size(box_.Path(dir + "/" + name)));
    const std::string head = Pad(name, 12) + std::string(9 - size.size(), ' ') + size + "  05-17-96";
    if (description.empty()) return head + Pad("  no description", 46) + "???";
    // Both forms fill 80 columns. The head takes 12 + 9 + 2 + 8 = 31; the rest is 2 + 43 + 1 + 3 =
    // 49 here and 46 + 3 = 49 without a description.
    return head + "  " + Pad(description, 43) + " " + code;
  }

  // Call this after the last write to the directory, since writing a file renews its date. One
  // common date also leaves the name, or the order of the walk, to decide the order of the list.
  void DateAll(const std::string& dir) const {
    for (const std::string& name : box_.List(dir)) box_.SetDate(dir + "/" + name, 1996, 5, 17);
  }

  RunResult Run() const { return box_.Run({"/CFG=tarvell.cfg"}, kArchiverPath); }

  Sandbox box_;
};

// One area is catalogued twice, without ALLTYPES and then with it, so the difference between the
// two lists comes from the configuration alone.
TEST_F(MoreDescriptions, EveryNewTypeWithAndWithoutADescription) {
  // Two lines on purpose: the list is expected to join them with a blank, as "A game for VGA".
  const std::string diz = CrLf({"A game", "for VGA"});
  // The fixtures keep their own member text, which is why the descriptions expected below differ
  // from the one packed here. The new names come in upper and lower case, so both spellings have
  // to be found.
  ASSERT_NO_FATAL_FAILURE(Rar("test_read_format_rar.rar", "test.txt", "FILE_ID.DIZ", "GAME4.RAR"));
  ASSERT_NO_FATAL_FAILURE(Rar("test_read_format_rar.rar", "test.txt", "", "NODIZ4.RAR"));
  ASSERT_NO_FATAL_FAILURE(Rar("test_read_format_rar5_stored.rar", "helloworld.txt", "file_id.diz", "GAME5.RAR"));
  ASSERT_NO_FATAL_FAILURE(Rar("test_read_format_rar5_compressed.rar", "x", "", "NODIZ5.RAR"));
  ASSERT_NO_FATAL_FAILURE(Rar("test_read_format_rar_sfx.exe", "test.txt", "FILE_ID.DIZ", "RARSFX.EXE"));
  // The file names inside this archive are encrypted too, so the expected entry has no description
  // and the run still ends with 0.
  ASSERT_NO_FATAL_FAILURE(Rar("test_read_format_7zip_encryption_header.7z", "x", "", "CRYPT.7Z"));
  // 7z adds its own extension to an archive name that has none, so those commands write p.7z or
  // p.exe first and then rename it to packed, the name Pack moves.
  const struct {
    const char* name;
    const char* command;
  } packed[] = {
      {"GAME.7Z", "7z a -bd ../p.7z . && mv ../p.7z ../packed"},
      {"ARM.7Z", "7z a -bd -mf=ARM64 ../p.7z . && mv ../p.7z ../packed"},  // a filter libarchive cannot decode, 7z can
      {"SFX7Z.EXE", "7z a -bd -sfx ../p.exe . && mv ../p.exe ../packed"},
      {"GAME.CAB", "gcab -c ../packed FILE_ID.DIZ README.TXT"},
      {"GAME.TAR", "bsdtar -cf ../packed README.TXT FILE_ID.DIZ"},
      {"GAME.TGZ", "bsdtar -czf ../packed README.TXT FILE_ID.DIZ"},
      {"game.tar.gz", "bsdtar -czf ../packed FILE_ID.DIZ"},
      {"GAME.TBZ2", "bsdtar -cjf ../packed FILE_ID.DIZ"},
      {"GAME.TBZ", "bsdtar -cjf ../packed FILE_ID.DIZ"},
      {"GAME.TAR.BZ2", "bsdtar -cjf ../packed FILE_ID.DIZ"},
      {"GAME.TXZ", "bsdtar -cJf ../packed FILE_ID.DIZ"},
      {"GAME.TAR.ZST", "bsdtar --zstd -cf ../packed FILE_ID.DIZ"},
      {"GAME.TAR.XZ", "bsdtar -cJf ../packed FILE_ID.DIZ"},
      {"GAME.TZST", "bsdtar --zstd -cf ../packed FILE_ID.DIZ"},
  };
  // Both files are written anew in each round because Pack empties stage/. README.TXT reaches only
  // the archives whose command names it or packs the whole directory; in GAME.TAR and GAME.TGZ it
  // precedes the description, which must be found as a later member.
  for (const auto& archive : packed) {
    box_.WriteFile("stage/FILE_ID.DIZ", diz);
    box_.WriteFile("stage/README.TXT", CrLf({"read me"}));
    ASSERT_NO_FATAL_FAILURE(Pack(archive.name, archive.command));
  }
  box_.WriteFile("stage/README.TXT", CrLf({"read me"}));
  ASSERT_NO_FATAL_FAILURE(Pack("NODIZ.7Z", "7z a -bd ../p.7z . && mv ../p.7z ../packed"));
  box_.WriteFile("stage/README.TXT", CrLf({"read me"}));
  ASSERT_NO_FATAL_FAILURE(Pack("NODIZ.TGZ", "bsdtar -czf ../packed README.TXT"));
  box_.WriteFile("stage/README.TXT", CrLf({"read me"}));
  ASSERT_NO_FATAL_FAILURE(Pack("NODIZ.CAB", "gcab -c ../packed README.TXT"));
  // 200 MB of data before the description, made in no time as gzip members of
  // 1 MiB each: the reading stops at its limit, long before it.
  box_.WriteFile("huge.py",
                 "import gzip, tarfile\n"
                 "mib = gzip.compress(bytes(1 << 20), mtime=0)\n"
                 "def header(name, size):\n"
                 "    info = tarfile.TarInfo(name)\n"
                 "    info.size = size\n"
                 "    return info.tobuf(tarfile.GNU_FORMAT)\n"
                 "with open('area/HUGE.TGZ', 'wb') as f:\n"
                 "    f.write(gzip.compress(header('DATA.BIN', 200 << 20), mtime=0))\n"
                 "    for _ in range(200):\n"
                 "        f.write(mib)\n"
                 "    d = b'the description, last\\r\\n'\n"
                 "    f.write(gzip.compress(header('FILE_ID.DIZ', len(d)) + d + bytes(512 - len(d) + 1024), mtime=0))\n");
  // Gzip members placed one after another unpack as one stream. DATA.BIN is 200 times 1 MiB, a
  // multiple of the 512-byte tar block, so it needs no filling. The 23-byte description is filled
  // up with 489 zero bytes, and 1024 more end the archive.
  ASSERT_NO_FATAL_FAILURE(Shell("python3 huge.py && rm huge.py"));
  box_.WriteFile("area/README.TXT", CrLf({"read me"}));
  DateAll("area");
  const std::vector<std::string> names = box_.List("area");

  // What ALLTYPES reads, in the list's order (SORT DN, one date: by name, Z
  // first, letter case ignored).
  const std::string game = "A game for VGA";
  // The pairs stand in no exact order; the sort below settles it. README.TXT is left out because
  // only the first run lists it.
  std::vector<std::pair<std::string, std::string>> sorted = {
      {"SFX7Z.EXE", game},        {"RARSFX.EXE", "test text file"},
      {"NODIZ5.RAR", ""},         {"NODIZ4.RAR", ""},
      {"NODIZ.7Z", ""},           {"NODIZ.CAB", ""},
      {"NODIZ.TGZ", ""},          {"HUGE.TGZ", ""},
      {"GAME5.RAR", "hello libarchive test suite!"}, {"GAME4.RAR", "test text document"},
      {"GAME.7Z", game},          {"GAME.CAB", game},
      {"GAME.TAR", game},         {"GAME.TAR.XZ", game},
      {"GAME.TBZ2", game},        {"GAME.TGZ", game},
      {"GAME.TZST", game},        {"game.tar.gz", game},
      {"GAME.TBZ", game},         {"GAME.TAR.BZ2", game},
      {"GAME.TXZ", game},         {"GAME.TAR.ZST", game},
      {"CRYPT.7Z", ""},           {"ARM.7Z", game}};
  // Upper on both sides puts game.tar.gz between GAME.TAR.XZ and GAME.TAR.BZ2. Compared byte by
  // byte, its small g would rank above every capital and move it to the top.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return Upper(a.first) > Upper(b.first); });

  // Without the key: today's list, every one of them unknown.
  box_.WriteFile("tarvell.cfg", ValidConfig({"SCANEXT = N", "DIR = area REA"}));
  RunResult r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.screen;
  std::vector<std::string> list = {Pad(kHeader, 79) + "."};
  for (const auto& entry : sorted) {
    list.push_back(Entry("area", entry.first, ""));
    // Inserting before the last element puts README.TXT just above RARSFX.EXE, its place in
    // descending order: "RE" comes before "RA".
    if (entry.first == "RARSFX.EXE") list.insert(list.end() - 1, Entry("area", "README.TXT", ""));
  }
  std::vector<std::string> walk = {"searching in area/*.*"};
  // The log follows the walk through the directory, not the sorting of the list, so these lines
  // are built from the directory's names. README.TXT is among them, which makes 25.
  for (const std::string& name : names) walk.push_back("unknow compressor for file \"" + Pad(name, 12) + "\"");
  EXPECT_EQ(box_.ReadFile("FILES.LST"), CrLf(list));
  EXPECT_EQ(MaskClock(box_.ReadFile("tarvell.log")), RunLog(walk, 0, 0, 0, static_cast<int>(names.size())));

  // With it: each read, counted under "other"; an EXE after pkunzip found
  // nothing in it. README.TXT is no archive and SCANEXT Y passes it over.
  box_.WriteFile("tarvell.cfg", ValidConfig({"ALLTYPES = Y", "DIR = area REA"}));
  // Emptied so that the comparison below sees the second run alone.
  box_.WriteFile("tarvell.log", "");
  r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.screen;
  list = {Pad(kHeader, 79) + "."};
  for (const auto& entry : sorted) list.push_back(Entry("area", entry.first, entry.second));
  EXPECT_EQ(box_.ReadFile("FILES.LST"), CrLf(list));
  // 24 is the 25 files of the area less README.TXT, which is passed over without a log line.
  EXPECT_EQ(MaskClock(box_.ReadFile("tarvell.log")), RunLog({"searching in area/*.*"}, 0, 0, 0, 24));
}

// A SAUCE record: 128 bytes that begin with "SAUCE00", as ANSI art ends.
std::string Sauce() { return "SAUCE00" + Pad("Title of the art", 121); }

// Three directories, one case each: area has a FILES.BBS, dos a descript.ion, and linked a
// FILES.BBS that is a link to a file outside it. The same files are then catalogued again without
// MOREDESC.
TEST_F(MoreDescriptions, DescriptionListsAndFileIdAns) {
  box_.MakeDir("dos");
  box_.MakeDir("linked");
  box_.MakeDir("outside");
  // README.TXT goes in as a second member, so no archive consists of its description alone. The
  // ASSERT inside leaves only the lambda, hence the wrapping at each call.
  const auto zip = [this](const std::string& dir, const std::string& name, const std::string& member,
                          const std::string& text) {
    box_.WriteFile("stage/" + member, text);
    box_.WriteFile("stage/README.TXT", CrLf({"read me"}));
    ASSERT_NO_FATAL_FAILURE(Shell("cd stage && zip -q -X ../p.zip " + member + " README.TXT && cd .. && mv p.zip " +
                                  Quoted(dir + "/" + name) + " && rm -rf stage && mkdir stage"));
  };
  // ZGAME.ZIP is described both inside and in FILES.BBS, and the text from inside must win.
  // TOOL.ZIP has none inside, so the list supplies it.
  ASSERT_NO_FATAL_FAILURE(zip("area", "ZGAME.ZIP", "FILE_ID.DIZ", CrLf({"From the archive"})));
  ASSERT_NO_FATAL_FAILURE(zip("area", "TOOL.ZIP", "NOTES.TXT", "x"));
  ASSERT_NO_FATAL_FAILURE(zip("area", "ART.ZIP", "FILE_ID.ANS", "\x1b[1;33mANSI art\x1b[0m\r\n" + Sauce()));
  ASSERT_NO_FATAL_FAILURE(zip("area", "SAUCE.ZIP", "FILE_ID.DIZ", "Plain text\r\n" + Sauce()));
  box_.WriteFile("area/README.TXT", "r");
  box_.WriteFile("area/CAFE.TXT", "c");
  box_.WriteFile("area/BROKEN.TXT", "b");
  // Names match without regard to case, and a line goes on after a bar or mere indentation.
  // GHOST.ZIP has no file, and its 20000 characters must not spoil the lines after it. BROKEN.TXT
  // must come out as "garbled red continued". Its literal is split before "bled" because the b
  // would be read as part of the hex escape, and the NUL is added as a std::string because it
  // would end a C string.
  box_.WriteFile("area/FILES.BBS",
                 "ZGAME.ZIP  from the list, not shown\r\n"
                 "tool.zip    A tool\r\n"
                 "            | that does things\r\n"
                 "              and more\r\n"
                 "GHOST.ZIP " + std::string(20000, 'y') + "\r\n"
                 "README.TXT Read this first\n"          // a Unix line end
                 "CAFE.TXT   Caf\xc3\xa9 guide\r\n"      // UTF-8
                 "BROKEN.TXT \x01\x02gar\xff\xfe" "bled\x1b[31m red" + std::string(1, '\0') + "\r\n"
                 "  | continued\r\n");
  ASSERT_NO_FATAL_FAILURE(zip("dos", "my game.zip", "NOTES.TXT", "x"));
  box_.WriteFile("dos/README.TXT", "r");
  box_.WriteFile("dos/ZZ.TXT", "z");
  // Quotes hold a name with a blank together, the text ends at the byte 04, and a name with
  // nothing after it leaves its file without a description.
  box_.WriteFile("dos/descript.ion",
                 "\"my game.zip\" A long name, quoted\r\n"
                 "readme.txt Read me\x04\xc2 extension data\r\n"
                 "zz.txt\r\n");
  box_.WriteFile("outside/FILES.BBS", "A.TXT  a secret from elsewhere\r\n");
  box_.WriteFile("linked/A.TXT", "a");
  // The link target is resolved from linked/, not from the sandbox root, hence the leading "..".
  // Its text names A.TXT, so following the link would show in that file's entry.
  ASSERT_NO_FATAL_FAILURE(Shell("ln -s ../outside/FILES.BBS linked/FILES.BBS"));
  for (const char* dir : {"area", "dos", "linked"}) DateAll(dir);
  const std::vector<std::string> dirs = {"DIR = area REA", "DIR = dos DOS", "DIR = linked LNK"};

  // MOREDESC has to stay the second element: the later run drops it by position.
  std::vector<std::string> config = {"SCANEXT = N", "MOREDESC = Y", "SORT = D"};
  config.insert(config.end(), dirs.begin(), dirs.end());
  box_.WriteFile("tarvell.cfg", ValidConfig(config));
  RunResult r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.screen;
  // SORT D, one date: the walk's order. The lists themselves are not listed.
  const std::vector<std::string> tool = {"that does things and more"};
  // The walk goes by byte value, so "my game.zip" follows ZZ.TXT. The UTF-8 é of CAFE.TXT is
  // expected as the single byte 82, its place in code page 437.
  std::vector<std::string> list = {Pad(kHeader, 79) + ".",
                                   Entry("area", "ART.ZIP", "ANSI art"),
                                   Entry("area", "BROKEN.TXT", "garbled red continued"),
                                   Entry("area", "CAFE.TXT", "Caf\x82 guide"),
                                   Entry("area", "README.TXT", "Read this first"),
                                   Entry("area", "SAUCE.ZIP", "Plain text"),
                                   Entry("area", "TOOL.ZIP", "A tool that does things and more"),
                                   Entry("area", "ZGAME.ZIP", "From the archive"),
                                   Entry("dos", "README.TXT", "Read me", "DOS"),
                                   Entry("dos", "ZZ.TXT", ""),
                                   Entry("dos", "my game.zip", "A long name, quoted", "DOS"),
                                   Entry("linked", "A.TXT", "")};
  EXPECT_EQ(box_.ReadFile("FILES.LST"), CrLf(list));
  const auto unknown = [](const std::string& name) { return "unknow compressor for file \"" + Pad(name, 12) + "\""; };
  // 5 counts the ZIP files, four in area and one in dos; with the six files logged as unknown that
  // makes the 11 entries of the list.
  EXPECT_EQ(MaskClock(box_.ReadFile("tarvell.log")),
            RunLog({"searching in area/*.*", "description list read: area/FILES.BBS", unknown("BROKEN.TXT"),
                    unknown("CAFE.TXT"), unknown("README.TXT"), "searching in dos/*.*",
                    "description list read: dos/descript.ion", unknown("README.TXT"), unknown("ZZ.TXT"),
                    "searching in linked/*.*",
                    "description list not read: linked/FILES.BBS - a link out of the directory", unknown("A.TXT")},
                   5, 0, 0, 11));

  // Without the key: the lists are files like any other, FILE_ID.ANS is no
  // description and the SAUCE record is text.
  config.erase(config.begin() + 1);
  box_.WriteFile("tarvell.cfg", ValidConfig(config));
  box_.WriteFile("tarvell.log", "");
  r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.screen;
  // TOOL.ZIP loses its text along with the list that gave it, and the SAUCE record joins the
  // description as a further line, without its trailing blanks. For linked/FILES.BBS, Entry takes
  // the size of the link's target, since file_size follows links.
  list = {Pad(kHeader, 79) + ".",       Entry("area", "ART.ZIP", ""),        Entry("area", "BROKEN.TXT", ""),
          Entry("area", "CAFE.TXT", ""), Entry("area", "FILES.BBS", ""),     Entry("area", "README.TXT", ""),
          Entry("area", "SAUCE.ZIP", "Plain text SAUCE00Title of the art"),  Entry("area", "TOOL.ZIP", ""),
          Entry("area", "ZGAME.ZIP", "From the archive"),                    Entry("dos", "README.TXT", ""),
          Entry("dos", "ZZ.TXT", ""),    Entry("dos", "descript.ion", ""),  Entry("dos", "my game.zip", ""),
          Entry("linked", "A.TXT", ""),  Entry("linked", "FILES.BBS", "")};
  EXPECT_EQ(box_.ReadFile("FILES.LST"), CrLf(list));
}

// GAME4.RAR does hold a description, so its empty entry shows that the helper was not there to
// read it.
TEST_F(MoreDescriptions, WithoutXdizTheNewTypesOnlyGetNoDescription) {
  ASSERT_NO_FATAL_FAILURE(Rar("test_read_format_rar.rar", "test.txt", "FILE_ID.DIZ", "GAME4.RAR"));
  DateAll("area");
  const std::string standins = testing_support::StandinsDirectory();
  box_.MakeDir("old");
  for (const char* name : {"pkunzip", "arj", "lha", "attrib"})
    fs::create_symlink(standins + "/" + name, box_.Path(std::string("old/") + name));
  box_.WriteFile("tarvell.cfg", ValidConfig({"ALLTYPES = Y", "DIR = area REA"}));
  const RunResult r = box_.Run({"/CFG=tarvell.cfg"}, box_.Path("old") + ":/usr/bin:/bin");
  EXPECT_EQ(r.exitCode, 0) << r.screen;
  EXPECT_EQ(box_.ReadFile("FILES.LST"), CrLf({Pad(kHeader, 79) + ".", Entry("area", "GAME4.RAR", "")}));
  const std::string log = MaskClock(box_.ReadFile("tarvell.log"));
  // Searching for both lines as one string also checks that the warning comes straight after the
  // start of the search. The rest of the log is left open.
  EXPECT_NE(log.find(Stamped("begin of file_id.diz searching...") + "\r\n" +
                     Stamped("Warning! \"xdiz\" not in path: RAR, 7Z, CAB and TAR files get no description")),
            std::string::npos)
      << log;
}

}  // namespace
