/*
 * Checks which archivers run for a file name, in what order, with which arguments, and what is
 * then counted and returned, without starting a program. StageRecorder passes RunStages two
 * callbacks: one writes each run down as text, the other answers whether that run produced a
 * description, and this answer decides whether the next archiver is tried. Settings and program
 * paths are global state, so a stage test calls StartRun first and changes single settings after
 * it. The fixture at the end works on real files instead, in a temporary directory that it makes
 * the working directory.
 */
#include "harvest/archiver_invocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "state/run_state.h"

using harvest::RunStages;
using harvest::StageServices;

namespace {

using Runs = std::vector<std::string>;

// The order is zip, arj, lzh, so {0, 0, 1} in a table row means one lha archive.
struct Counts {
  int zip, arj, lzh;
  bool operator==(const Counts& o) const { return zip == o.zip && arj == o.arj && lzh == o.lzh; }
};

// Runs the stages with recording stand-ins: each archiver run is recorded as its
// program path and its arguments, each in brackets, and the probe finds
// file_id.diz after a run of one of the `succeeding` programs.
struct StageRecorder {
  // Grows over several calls of Run, so one recorder can check a whole sequence, as
  // ArgumentsFollowTheMask does.
  Runs runs;
  // Links the two callbacks: the run sets it and the probe that follows looks it up in
  // `succeeding`. A program listed there has no effect until it is run.
  std::string lastProgram;
  std::set<std::string> succeeding;
  harvest::ArchiverCounts counts;

  // `paddedName` loses the blanks that pad it to 12 characters.
  bool Run(const std::string& mask, const std::string& paddedName, const std::string& ext) {
    StageServices services;
    services.RunArchiver = [this](const std::string& program, const std::vector<std::string>& arguments) {
      // The brackets show where one argument ends: "MY GAME.ZIP" must appear within one pair, not
      // split at the blank.
      std::string run = program + "|";
      for (const std::string& argument : arguments) run += "[" + argument + "]";
      runs.push_back(run);
      lastProgram = program;
    };
    services.ProbeDescriptionFile = [this]() { return succeeding.count(lastProgram) > 0; };
    // For "GAME.ZIP    " the last non-blank is at index 7, so 8 characters stay. A name without
    // padding passes through unchanged.
    const std::string name = paddedName.substr(0, paddedName.find_last_not_of(' ') + 1);
    return RunStages(harvest::ArchivePath(mask, name, kRunDirectory), ext, services, counts);
  }
  static constexpr const char* kRunDirectory = "/home/op";
};

// The reset comes first because the globals outlive a test. With lzhExe 'Y' an EXE is also offered
// to lha, between arj and pkunzip.
void StartRun(char lzhExe) {
  state::ResetRunState();
  state::ArchiverPrograms = {"/bin/pkunzip", "/bin/arj", "/bin/lha", "/bin/attrib", "/bin/xdiz"};
  state::Settings.LzhExe = lzhExe;
}

Counts Counters(const harvest::ArchiverCounts& c) { return {c.Zip, c.Arj, c.Lzh}; }

// The expected runs of a table row: "A" arj, "L" lha, "Z" pkunzip, in order.
Runs ExpectedRuns(const std::string& stages, const std::string& paddedName) {
  Runs runs;
  for (char stage : stages) {
    const std::string name = paddedName.substr(0, paddedName.find_last_not_of(' ') + 1);
    // The directory is fixed, so it must agree with the mask that StageTable passes to Run.
    const std::string target = "[/srv/files/" + name + "][file_id.diz]";
    // Only the leading arguments differ between the archivers; the archive path and the wanted
    // file name follow in each case.
    if (stage == 'A') runs.push_back("/bin/arj|[e][-he][-y]" + target);
    if (stage == 'L') runs.push_back("/bin/lha|[e]" + target);
    if (stage == 'Z') runs.push_back("/bin/pkunzip|" + target);
  }
  return runs;
}

TEST(ArchiverInvocation, StageTable) {
  struct Case {
    const char* paddedName;
    const char* ext;
    char lzhExe;
    // Programs that would yield a description if run. For PKG.EXE with LZHEXE 'Y', arj fails, lha
    // succeeds and pkunzip is never reached although it is listed: stages "AL", counted as lzh.
    std::set<std::string> succeeding;
    const char* stages;
    Counts counts;
    // True where RunStages must return false. A failed arj run gives false for SDN but true for
    // ARJ, so the extension matters as well as the probe.
    bool logsUnknown;
  } cases[] = {
      {"GAME.ZIP    ", "ZIP", 'N', {"/bin/pkunzip"}, "Z", {1, 0, 0}, false},
      {"GAME.ZIP    ", "ZIP", 'N', {}, "Z", {1, 0, 0}, false},  // counted before the run
      {"game.zip    ", "zip", 'N', {}, "Z", {1, 0, 0}, false},  // the name as stored
      {"GAME.ARJ    ", "ARJ", 'N', {}, "A", {0, 1, 0}, false},
      {"GAME.SDN    ", "SDN", 'N', {"/bin/arj"}, "A", {0, 1, 0}, false},
      {"GAME.SDN    ", "SDN", 'Y', {"/bin/lha", "/bin/pkunzip"}, "A", {0, 1, 0}, true},
      {"OLD.LZH     ", "LZH", 'N', {}, "L", {0, 0, 1}, false},
      {"DOC.LHA     ", "LHA", 'N', {"/bin/lha"}, "L", {0, 0, 1}, false},
      {"doc.lha     ", "lha", 'Y', {}, "L", {0, 0, 1}, false},
      // A plain program: every archiver tried, nothing counted, the log line.
      {"TOOL.EXE    ", "EXE", 'N', {}, "AZ", {0, 0, 0}, true},
      {"TOOL.EXE    ", "EXE", 'Y', {}, "ALZ", {0, 0, 0}, true},
      // Self-extracting archives: counted under the archiver that gave the description.
      {"PKG.EXE     ", "EXE", 'N', {"/bin/pkunzip", "/bin/lha"}, "AZ", {1, 0, 0}, false},
      {"PKG.EXE     ", "EXE", 'Y', {"/bin/lha", "/bin/pkunzip"}, "AL", {0, 0, 1}, false},
      {"pkg.exe     ", "exe", 'Y', {"/bin/arj", "/bin/lha"}, "A", {0, 1, 0}, false},
      // Types no archiver handles, also those that SCANEXT lets through.
      {"README.TXT  ", "TXT", 'Y', {"/bin/pkunzip"}, "", {0, 0, 0}, true},
      {"NOTES.PAR   ", "PAR", 'Y', {}, "", {0, 0, 0}, true},
      {"X.ZI        ", "ZI ", 'Y', {}, "", {0, 0, 0}, true},
      {"ZIPFILE     ", "ZIP", 'N', {}, "Z", {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    StartRun(c.lzhExe);
    StageRecorder recorder;
    recorder.succeeding = c.succeeding;
    bool ended = recorder.Run("/srv/files/*.*", c.paddedName, c.ext);
    std::string label = std::string(c.paddedName) + " LZHEXE " + c.lzhExe;
    EXPECT_EQ(recorder.runs, ExpectedRuns(c.stages, c.paddedName)) << label;
    const harvest::ArchiverCounts& n = recorder.counts;
    // Counts has no printer for the test library, so the label spells out the three numbers.
    EXPECT_TRUE(Counters(n) == c.counts) << label << ": " << n.Zip << " " << n.Arj << " " << n.Lzh;
    EXPECT_EQ(!ended, c.logsUnknown) << label;
  }
}

TEST(ArchiverInvocation, AllTypesAddXdizAfterTheOthers) {
  struct Case {
    const char* name;
    const char* ext;
    char allTypes;
    std::set<std::string> succeeding;
    // Written out in full, since ExpectedRuns has no letter for xdiz. The extension alone does not
    // select it: "src.tar.gz" and "DATA.GZ" both end in gz, but only the first is run.
    Runs runs;
    bool logsUnknown;
  } cases[] = {
      {"GAME.RAR", "RAR", 'Y', {"/bin/xdiz"}, {"/bin/xdiz|[/a/GAME.RAR][file_id.diz]"}, false},
      {"GAME.RAR", "RAR", 'Y', {}, {"/bin/xdiz|[/a/GAME.RAR][file_id.diz]"}, false},
      {"src.tar.gz", "gz ", 'Y', {}, {"/bin/xdiz|[/a/src.tar.gz][file_id.diz]"}, false},
      {"GAME.RAR", "RAR", 0, {"/bin/xdiz"}, {}, true},   // absent: as today
      {"GAME.RAR", "RAR", 'N', {"/bin/xdiz"}, {}, true},
      {"DATA.GZ", "GZ ", 'Y', {"/bin/xdiz"}, {}, true},  // a lone gzip is no TAR
      {"GAME.ZIP", "ZIP", 'Y', {}, {"/bin/pkunzip|[/a/GAME.ZIP][file_id.diz]"}, false},
      // An EXE goes to xdiz last, counted under none of the three.
      {"SFX.EXE", "EXE", 'Y', {"/bin/xdiz"},
       {"/bin/arj|[e][-he][-y][/a/SFX.EXE][file_id.diz]", "/bin/pkunzip|[/a/SFX.EXE][file_id.diz]",
        "/bin/xdiz|[/a/SFX.EXE][file_id.diz]"}, false},
      {"TOOL.EXE", "EXE", 'Y', {},
       {"/bin/arj|[e][-he][-y][/a/TOOL.EXE][file_id.diz]", "/bin/pkunzip|[/a/TOOL.EXE][file_id.diz]",
        "/bin/xdiz|[/a/TOOL.EXE][file_id.diz]"}, true},
  };
  for (const Case& c : cases) {
    StartRun('N');
    state::Settings.AllTypes = c.allTypes;
    StageRecorder recorder;
    recorder.succeeding = c.succeeding;
    const bool ended = recorder.Run("/a/*.*", c.name, c.ext);
    EXPECT_EQ(recorder.runs, c.runs) << c.name;
    // A run of xdiz leaves all three counters at zero, even when it finds the description.
    // GAME.ZIP is exempt because pkunzip counts it.
    EXPECT_TRUE(Counters(recorder.counts) == (Counts{0, 0, 0}) || std::string(c.name) == "GAME.ZIP") << c.name;
    EXPECT_EQ(!ended, c.logsUnknown) << c.name;
  }
}

TEST(ArchiverInvocation, MoreDescAsksForFileIdAnsToo) {
  // LzhExe 'Y' and an empty `succeeding` make the EXE pass through all four programs, so each
  // argument list is seen.
  StartRun('Y');
  state::Settings.MoreDesc = 'Y';
  state::Settings.AllTypes = 'Y';
  StageRecorder recorder;
  recorder.Run("/a/*.*", "TOOL.EXE    ", "EXE");
  const std::string tail = "[/a/TOOL.EXE][file_id.diz][file_id.ans]";
  EXPECT_EQ(recorder.runs, Runs({"/bin/arj|[e][-he][-y]" + tail, "/bin/lha|[e]" + tail, "/bin/pkunzip|" + tail,
                                 "/bin/xdiz|" + tail}));
}

// The mask's text after its last "/" is dropped: "/srv/new.upl" gives "/srv/". Every path comes
// out absolute, so "-area" and "-x.ZIP" cannot stand at the start of an argument.
TEST(ArchiverInvocation, ArgumentsFollowTheMask) {
  StartRun('N');
  StageRecorder recorder;
  recorder.Run("/srv/files/*.ARJ", "GAME.ARJ    ", "ARJ");
  recorder.Run("*.ZIP", "GAME.ZIP    ", "ZIP");  // no "/": the working directory
  recorder.Run("/srv/new.upl", "GAME.LZH    ", "LZH");
  recorder.Run("area/*.*", "MY GAME.ZIP ", "ZIP");  // relative, and a blank: one argument
  recorder.Run("-area/*.*", "-x.ZIP      ", "ZIP");  // never taken for an option
  EXPECT_EQ(recorder.runs, Runs({"/bin/arj|[e][-he][-y][/srv/files/GAME.ARJ][file_id.diz]",
                                 "/bin/pkunzip|[/home/op/GAME.ZIP][file_id.diz]",
                                 "/bin/lha|[e][/srv/GAME.LZH][file_id.diz]",
                                 "/bin/pkunzip|[/home/op/area/MY GAME.ZIP][file_id.diz]",
                                 "/bin/pkunzip|[/home/op/-area/-x.ZIP][file_id.diz]"}));
}

// Whole numbers from 1 to 86400 are taken; an empty, signed, fractional, padded or larger value
// gives 60. The last row would not fit in a 32-bit int.
TEST(ArchiverInvocation, TimeLimitFromTheEnvironment) {
  struct Case {
    const char* value;
    int seconds;
  } cases[] = {{"", 60}, {"1", 1}, {"5", 5}, {"86400", 86400}, {"86401", 60}, {"0", 60},
               {"-3", 60}, {"2.5", 60}, {" 4", 60}, {"4s", 60}, {"99999999999", 60}};
  for (const Case& c : cases) EXPECT_EQ(harvest::TimeLimitFrom(c.value), c.seconds) << c.value;
}

// An empty program path still reaches the callback, hence the run that starts with "|". The probe
// fails, yet the result is true and the archive is counted.
TEST(ArchiverInvocation, MissingArchiverStillCounts) {
  StartRun('N');
  state::ArchiverPrograms.Arj.clear();
  StageRecorder recorder;
  EXPECT_TRUE(recorder.Run("/srv/files/*.*", "GAME.ARJ    ", "ARJ"));
  EXPECT_EQ(recorder.runs, Runs({"|[e][-he][-y][/srv/files/GAME.ARJ][file_id.diz]"}));
  EXPECT_EQ(recorder.counts.Arj, 1);
}

TEST(ArchiverInvocation, CountersWrapAt16Bits) {
  StartRun('N');
  StageRecorder recorder;
  // The highest 16-bit value: one more archive brings the counter to 0.
  recorder.counts.Zip = 65535;
  recorder.Run("/srv/files/*.*", "GAME.ZIP    ", "ZIP");
  EXPECT_EQ(recorder.counts.Zip, 0);
}

TEST(ArchiverInvocation, UnknownCompressorMessageQuotesThePaddedName) {
  EXPECT_EQ(harvest::UnknownCompressorMessage("README.TXT  "), "unknow compressor for file \"README.TXT  \"");
}

// The probe and the removal in a directory of their own.
class DescriptionFileInDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/tarvell-probe-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // With a null buffer getcwd allocates the string, which is copied and then freed. The path is
    // needed because the working directory belongs to the whole process and later tests would
    // inherit it.
    char* previous = getcwd(nullptr, 0);
    previous_ = previous;
    std::free(previous);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (chdir(previous_.c_str()) != 0) {
    }
    // rmdir removes only an empty directory, so the file goes first. The path is absolute because
    // the working directory has changed back; a file already gone does no harm.
    unlink((dir_ + "/file_id.diz").c_str());
    rmdir(dir_.c_str());
  }
  static bool DizExists() {
    struct stat st {};
    return stat("file_id.diz", &st) == 0;
  }

  std::string dir_, previous_;
};

// Covers three cases in order: no file gives false, an empty file gives true but nothing to read,
// and a file with text gives true and an open description.
TEST_F(DescriptionFileInDirectory, ProbeAndRemove) {
  platform::TextFile description;
  EXPECT_FALSE(harvest::ProbeDescriptionFile("file_id.diz", description));
  EXPECT_FALSE(description.IsOpen());

  // The temporary stream closes at the end of the statement, so the file is complete before the
  // probe looks at it.
  std::ofstream("file_id.diz") << "";
  EXPECT_TRUE(harvest::ProbeDescriptionFile("file_id.diz", description));  // found, and deleted since it is empty
  EXPECT_FALSE(DizExists());
  EXPECT_FALSE(description.IsOpen());

  std::ofstream("file_id.diz") << "A game\r\n";
  chmod("file_id.diz", 0444);  // a read-only one can be opened too
  EXPECT_TRUE(harvest::ProbeDescriptionFile("file_id.diz", description));
  EXPECT_TRUE(DizExists());
  EXPECT_TRUE(description.IsOpen());  // left open for the reading
  // The line comes back without its CR LF.
  EXPECT_EQ(description.ReadLine(82), "A game");
  description.Close();
  harvest::WorkPlace place;
  // The removal is told its directory, whereas the probe above used a name relative to the working
  // directory; here both mean the same file.
  place.Directory = dir_;
  harvest::RemoveDescriptionFile(place);
  EXPECT_FALSE(DizExists());
}

}  // namespace
