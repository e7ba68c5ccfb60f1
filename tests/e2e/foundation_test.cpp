// End-to-end: the run header, the help screen, the configuration halts and the
// early exit codes, each with its screen text and log lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/sandbox.h"

using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::RunResult;
using testing_support::Sandbox;
using testing_support::ValidConfig;

namespace {

const std::string kRunHeader = CrLf({"", "----------  DAY, Tarvell v1.01", "# hh:mm:ss  begin of run..."});

// A sandbox with stand-ins for every external program, so that no warning pause
// or archiver halt comes first.
struct ArchiverSandbox : Sandbox {
  ArchiverSandbox() {
    for (const char* name : {"pkunzip", "arj", "lha", "attrib"}) WriteStandIn(name, "exit 0");
  }
};

const std::string kHelpScreen =
    "\n"
    "Tarvell v1.01\n"
    "\n"
    "\n"
    "Usage : Tarvell {/?} | {/CFG=[Path]Config_filename}\n"
    "\n"
    "/?                  : this help screen\n"
    "/CFG=config_filename: name of config file with his path if needed (no default)\n"
    "\n"
    "Errorlevels: 0 = Ok  /  1 = help displayed\n"
    "             2 = no archiver program found in the Dos path\n"
    "             3 = no config file / parameter not found or invalid in config file\n"
    "             4 = impossible to create output file\n"
    "             5 = too many files (max is 5000)\n"
    "             6 = unable to create or open Tarvell.log\n"
    "             7 = no file found or no \"DIR =\" in cfg_file\n"
    "           255 = program halted by operator with \"Ctrl-Break\"\n"
    "\n";

TEST(Help, NoArgumentQuestionMarkOrHelpOptionShowsHelp) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;  // 0 when asked for with a Unix option
  };
  const Case cases[] = {{{}, 1}, {{"/?"}, 1}, {{"/?", "/CFG=x.cfg", "more"}, 1},
                        {{"--help"}, 0}, {{"-h"}, 0}, {{"-h", "/CFG=x.cfg"}, 0}};
  for (const Case& c : cases) {
    Sandbox box;  // no archivers: the help comes before the search
    RunResult r = box.Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(r.screen, kHelpScreen);
    std::string log = box.ReadFile("tarvell.log");
    EXPECT_EQ(MaskClock(log), kRunHeader + CrLf({"# hh:mm:ss  Help displayed!"}));
    // "Help displayed!" carries the stamp of "begin of run...".
    std::size_t begin = log.find("# ");
    std::size_t help = log.find("# ", begin + 1);
    EXPECT_EQ(log.substr(begin, 12), log.substr(help, 12));
  }
}

TEST(Help, OnlyExactlySlashQuestionMarkAndTheOptions) {
  for (const char* arg : {"/?x", "-?", "-CFG=tarvell.cfg", "--HELP", "-help", "-H", "--version=1", "-v"}) {
    ArchiverSandbox box;
    RunResult r = box.Run({arg});
    const std::string message = std::string("First parameter \"") + arg + "\" is invalid - Program halted!";
    EXPECT_EQ(r.exitCode, 2) << arg;
    EXPECT_EQ(r.screen, "\nTarvell v1.01\n" + message + "\n");
    EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")), kRunHeader + CrLf({message}));
  }
}

// --version answers at once: no screen, no log, exit code 0.
TEST(Version, PrintsNameAndVersionOnly) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--version"}, {"--version", "/CFG=x.cfg"}}) {
    Sandbox box;
    RunResult r = box.Run(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.screen, "tarvell " TARVELL_VERSION "\n");
    EXPECT_FALSE(box.Exists("tarvell.log"));
  }
}

TEST(RunLog, AppendsOneBlockPerRun) {
  Sandbox box;
  box.WriteFile("tarvell.log", "old line\r\n");
  box.Run({});
  box.Run({"/?"});
  const std::string block = kRunHeader + CrLf({"# hh:mm:ss  Help displayed!"});
  EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")), "old line\r\n" + block + block);
}

TEST(RunLog, AClosedStandardOutputNeverBecomesTheLog) {
  // Started with standard output closed, the log would get its descriptor and
  // the screen text with it.
  Sandbox box;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(box.Root().c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    close(null);
    close(1);
    execl(TARVELL_BINARY, TARVELL_BINARY, "/?", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")), kRunHeader + CrLf({"# hh:mm:ss  Help displayed!"}));
}

TEST(RunLog, NotOpenableEndsWithSix) {
  Sandbox box;
  box.MakeDir("tarvell.log");  // neither appendable nor creatable, also for root
  RunResult r = box.Run({});
  EXPECT_EQ(r.exitCode, 6);
  EXPECT_EQ(r.screen, "\nTarvell.log can't be created or opened - program halted!\n");
}

TEST(ArchiverDiscovery, NoArchiverEndsWithTwo) {
  Sandbox box;
  box.WriteStandIn("attrib", "exit 0");  // attrib alone is no archiver
  RunResult r = box.Run({"/CFG=tarvell.cfg"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.screen, "\nNo archiver program found in the Dos \"PATH\" ! - Program halted!\n\n");
  EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")),
            kRunHeader + CrLf({"Tarvell v1.01", "DATELINE", "# hh:mm:ss  No compressor found - Program halted!"}));
}

TEST(ArchiverDiscovery, MissingAttribWarnsAndGoesOn) {
  Sandbox box;
  box.WriteStandIn("arj", "exit 0");
  RunResult r = box.Run({"/CFG=missing.cfg"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.screen.substr(0, r.screen.find("\nTarvell")),
            "Attention your \"attrib.exe\" seems not to be in your Dos path\n"
            "if there are file_id.diz with read-only attribut the program will be stopped\n");
  EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")),
            kRunHeader + CrLf({"Tarvell v1.01", "# hh:mm:ss  Warning! \"attrib\" not in Dos path...",
                               "# hh:mm:ss  Config file not found or unable to open - Program halted!"}));
}

TEST(Configuration, NotOpenableEndsWithTwo) {
  struct Case {
    const char* arg;
    const char* shownName;
  } cases[] = {{"/CFG=missing.cfg", "missing.cfg"},
               {"/cfg=miss ing.cfg", "missing.cfg"},  // blanks are removed from the name
               {"/CFG=", ""},                          // no name: nothing to open
               {"/CFG=.", "."},                        // a directory is no configuration
               {"/CFG=/dev/zero", "/dev/zero"},        // nor a device (it never ends)
               {"/CFG=fifo.cfg", "fifo.cfg"}};         // nor a FIFO (no writer: it would hang)
  for (const Case& c : cases) {
    ArchiverSandbox box;
    ASSERT_EQ(mkfifo(box.Path("fifo.cfg").c_str(), 0644), 0);
    RunResult r = box.Run({c.arg});
    EXPECT_EQ(r.exitCode, 2) << c.arg;
    EXPECT_EQ(r.screen, std::string("\nTarvell v1.01\nConfig file ") + c.shownName +
                            " not found or unable to open - Program halted!\n");
    EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")),
              kRunHeader + CrLf({"# hh:mm:ss  Config file not found or unable to open - Program halted!"}));
  }
}

TEST(Configuration, EachInvalidValueEndsWithThree) {
  // Each case adds a line that overrides a valid one, or (for a bare key name)
  // removes that key's line.
  struct Case {
    std::string override;
    std::string message;
  } cases[] = {
      {"FIRSTCODE=81", "line \"FirsCode\" not found or value is invalid - program halted!"},
      {"HEADER", "line \"Header\" not found - program halted!"},
      {"UNKNOWNCODE", "line \"Unknowncode\" not found - program halted!"},
      {"COMMENT = " + std::string(45, 'c'), "line \"Comment\" not found or too long - program halted!"},
      {"DATE = e", "line \"Date\" not found or value is invalid - program halted!"},
      {"FILE =", "line \"File\" not found - program halted!"},
      {std::string("FILE = OUT") + '\0' + ".LST", "line \"File\" not found - program halted!"},  // not OUT
      {"SORT = ND", "line \"Sort\" not found or value is invalid - program halted!"},
      {"FORCEDATE = y", "line \"ForceDate\" not found or value is invalid - program halted!"},
      {"ADD_REAL_DATE = -", "line \"Add_Real_Date\" not found or value is invalid - program halted!"},
      {"SCANEXT =", "line \"ScanExt\" not found or value is invalid - program halted!"},
      {"LZHEXE = x", "line \"LzhExe\" not found or value is invalid - program halted!"},
      {"CACHE = no", "line \"Cache\" value is invalid - program halted!"},
  };
  for (const Case& c : cases) {
    ArchiverSandbox box;
    std::string config = ValidConfig();
    if (c.override.find(' ') == std::string::npos && c.override.find('=') == std::string::npos) {
      std::size_t at = config.find(c.override + " =");
      config.erase(at, config.find("\r\n", at) + 2 - at);
    } else {
      config += c.override + "\r\n";
    }
    box.WriteFile("tarvell.cfg", config);
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, 3) << c.override;
    EXPECT_EQ(r.screen, "\n" + c.message + "\n");
    EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")), kRunHeader + CrLf({"# hh:mm:ss  " + c.message}));
    EXPECT_FALSE(box.Exists("FILES.LST"));
  }
}

TEST(Configuration, EmptyFileFailsOnTheFirstRule) {
  ArchiverSandbox box;
  box.WriteFile("tarvell.cfg", "; nothing here\r\n");
  RunResult r = box.Run({"/CFG=tarvell.cfg"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.screen, "\nline \"FirsCode\" not found or value is invalid - program halted!\n");
}

TEST(Catalogue, NotCreatableEndsWithFour) {
  ArchiverSandbox box;
  box.WriteFile("tarvell.cfg", ValidConfig({"FILE = nodir/FILES.LST"}));
  RunResult r = box.Run({"/CFG=tarvell.cfg"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.screen, "\nImpossible to create \"nodir/FILES.LST\" - Program halted!\n\n");
  EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")),
            kRunHeader + CrLf({"# hh:mm:ss  Unable to create \"nodir/FILES.LST\" - Program halted!"}));
}

// Root may write anything but an immutable file or directory (chattr +i).
bool Immutable(const Sandbox& box, const std::string& relative, bool on) {
  const std::string command = std::string("chattr ") + (on ? "+i" : "-i") + " '" + box.Path(relative) + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

TEST(Catalogue, AnUnwritableListOrDirectoryEndsWithFourBeforeTheHarvest) {
  // The list would be written under a temporary name beside the old one: an old
  // list that cannot be written, or a directory where no file can be made, is
  // refused before any archiver runs, and the old list stays.
  for (const char* locked : {"pub/FILES.LST", "pub"}) {
    ArchiverSandbox box;
    box.WriteStandIn("pkunzip", "touch '" + box.Path("ran") + "'");
    box.MakeDir("files");
    box.WriteFile("files/GAME.ZIP", "zip");
    box.MakeDir("pub");
    box.WriteFile("pub/FILES.LST", "last list\r\n");
    box.WriteFile("tarvell.cfg", ValidConfig({"FILE = pub/FILES.LST", "DIR = " + box.Path("files") + " DEM"}));
    if (!Immutable(box, locked, true)) GTEST_SKIP() << "no immutable files here";
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    Immutable(box, locked, false);
    EXPECT_EQ(r.exitCode, 4) << locked;
    EXPECT_EQ(r.screen, "\nImpossible to create \"pub/FILES.LST\" - Program halted!\n\n") << locked;
    EXPECT_EQ(box.ReadFile("pub/FILES.LST"), "last list\r\n") << locked;
    EXPECT_EQ(box.List("pub"), std::vector<std::string>{"FILES.LST"}) << locked;
    EXPECT_FALSE(box.Exists("ran")) << locked;
    EXPECT_EQ(box.List(), (std::vector<std::string>{"bin", "files", "pub", "tarvell.cfg", "tarvell.log"})) << locked;
  }
}

TEST(Catalogue, NeverOneOfTheRunsOwnFiles) {
  // Creating the catalogue would empty the configuration or the log.
  for (const char* name : {"tarvell.cfg", "./tarvell.log", "tarvell.tmp"}) {
    ArchiverSandbox box;
    const std::string config = ValidConfig({std::string("FILE = ") + name, "DIR = " + box.Path("files") + " DEM"});
    box.WriteFile("tarvell.cfg", config);
    box.WriteFile("tarvell.tmp", "kept");
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, 4) << name;
    EXPECT_EQ(r.screen, std::string("\nImpossible to create \"") + name + "\" - Program halted!\n\n");
    EXPECT_EQ(box.ReadFile("tarvell.cfg"), config);
    EXPECT_EQ(box.ReadFile("tarvell.tmp"), "kept");
    EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")),
              kRunHeader + CrLf({std::string("# hh:mm:ss  Unable to create \"") + name + "\" - Program halted!"}));
  }
}

TEST(Catalogue, NeverAWorkFileEvenBeforeItExists) {
  // The line store is created over the catalogue later, and the harvest deletes
  // file_id.diz after each archive, so these names are refused also when no such
  // file is there yet.
  ArchiverSandbox box;
  box.MakeDir("files");
  box.WriteFile("files/GAME.ZIP", "zip");
  for (const std::string& name : {std::string("tarvell.tmp"), std::string("./tarvell.tmp"), box.Path("tarvell.tmp"),
                                  std::string("file_id.diz"), box.Path("file_id.diz"), std::string("tarvell.cache")}) {
    box.WriteFile("tarvell.cfg", ValidConfig({"FILE = " + name, "DIR = " + box.Path("files") + " DEM"}));
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, 4) << name;
    EXPECT_EQ(r.screen, "\nImpossible to create \"" + name + "\" - Program halted!\n\n");
    EXPECT_FALSE(box.Exists("tarvell.tmp")) << name;
    EXPECT_FALSE(box.Exists("file_id.diz")) << name;
    EXPECT_FALSE(box.Exists("tarvell.cache")) << name;
  }
}

TEST(Configuration, NeverAWorkFile) {
  // Index building would empty a configuration named tarvell.tmp, the harvest
  // would delete one named file_id.diz, and a good run replaces tarvell.cache:
  // such a name cannot be opened.
  for (const char* name : {"tarvell.tmp", "file_id.diz", "tarvell.cache"}) {
    ArchiverSandbox box;
    const std::string config = ValidConfig({"DIR = " + box.Path("files") + " DEM"});
    box.WriteFile(name, config);
    RunResult r = box.Run({std::string("/CFG=") + name});
    EXPECT_EQ(r.exitCode, 2) << name;
    EXPECT_EQ(r.screen, std::string("\nTarvell v1.01\nConfig file ") + name +
                            " not found or unable to open - Program halted!\n");
    EXPECT_EQ(box.ReadFile(name), config);
  }
}

}  // namespace
