// End-to-end: the archivers are found on PATH as exec finds programs, and one
// that cannot be started is named in the log.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/expected_log.h"
#include "support/sandbox.h"

using testing_support::Blanks;
using testing_support::CrLf;
using testing_support::HarvestLog;
using testing_support::RunResult;
using testing_support::Sandbox;

namespace {

// A pkunzip in bin/ that describes every archive and records the path it was
// started as; dir/, plain/ and broken/ hold a pkunzip that exec cannot run.
struct PathSandbox : Sandbox {
  PathSandbox() {
    WriteStandIn("pkunzip", "echo \"$0\" >> '" + Path("started") + "'\nprintf 'A fine game\\r\\n' > file_id.diz");
    for (const char* name : {"arj", "lha", "attrib"}) WriteStandIn(name, "exit 0");
    MakeDir("area");
    for (const char* name : {"ONE.ZIP", "TWO.ZIP"}) {
      WriteFile(std::string("area/") + name, "zip");
      SetDate(std::string("area/") + name, 2020, 5, 17);
    }
    WriteFile("tarvell.cfg", testing_support::ValidConfig({"DIR = area ARE"}));
  }
};

TEST(PathSearch, TheArchiverIsWhatExecCanRunWithItsFullPath) {
  const std::string described = "  " + std::string("A fine game") + Blanks(32) + " ARE";
  const std::string undescribed = "  no description" + Blanks(30) + "???";
  struct Case {
    const char* what;
    std::string path;        // the PATH, @ROOT@ standing for the sandbox
    bool started;            // bin/pkunzip ran, and gave the descriptions
    std::string notStarted;  // the log line of a program that could not be started
  } cases[] = {
      {"a directory and a file without execute permission named pkunzip come first, then a relative entry",
       "@ROOT@/dir:@ROOT@/plain:bin", true, ""},
      {"a program whose interpreter is missing comes first", "@ROOT@/broken:@ROOT@/bin", false,
       "archiver could not be started: @ROOT@/broken/pkunzip - No such file or directory"},
  };
  for (Case& c : cases) {
    PathSandbox box;
    for (std::string* text : {&c.path, &c.notStarted}) testing_support::ReplaceRoot(*text, box.Root());
    for (const char* dir : {"dir", "dir/pkunzip", "plain", "broken"}) {
      box.MakeDir(dir);
      chmod(box.Path(dir).c_str(), 0755);
    }
    box.WriteFile("plain/pkunzip", "#!/bin/sh\nexit 0\n");
    box.WriteFile("broken/pkunzip", "#!/nonexistent/sh\n");
    chmod(box.Path("broken/pkunzip").c_str(), 0755);
    RunResult r = box.Run({"/CFG=tarvell.cfg"}, c.path);
    EXPECT_EQ(r.exitCode, 0) << c.what;
    const std::string entry = c.started ? described : undescribed;
    EXPECT_EQ(box.ReadFile("FILES.LST"), CrLf({"Files of the week" + Blanks(62) + ".",
                                               "TWO.ZIP" + Blanks(13) + "3  05-17-20" + entry,
                                               "ONE.ZIP" + Blanks(13) + "3  05-17-20" + entry}))
        << c.what;
    EXPECT_EQ(box.ReadFile("started"), c.started ? box.Path("bin/pkunzip") + "\n" + box.Path("bin/pkunzip") + "\n" : "")
        << c.what;
    // A program that cannot be started is logged once, where the first file met it.
    std::vector<std::string> log = {"# hh:mm:ss  begin of file_id.diz searching...", "# hh:mm:ss  searching in area/*.*"};
    if (!c.notStarted.empty()) log.push_back("# hh:mm:ss  " + c.notStarted);
    log.push_back("# hh:mm:ss  end of file_id.diz searching...");
    EXPECT_EQ(HarvestLog(box.ReadFile("tarvell.log")), CrLf(log)) << c.what;
  }
}

}  // namespace
