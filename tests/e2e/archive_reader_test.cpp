// End-to-end: the long-lived readers. Tarvell gives its ZIP and LZH archives
// to its own stand-in in the serve mode; a reader that dies, hangs or answers
// garbage (a scripted stand-in beside a copy of the program) costs nothing but
// time: every archive ends as the stand-in started for it gives it. Without
// the own stand-in on PATH (a copy of it elsewhere, or a foreign pkunzip) no
// reader is asked at all.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/sandbox.h"

using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::MissingTools;
using testing_support::Quoted;
using testing_support::RunResult;
using testing_support::Sandbox;
using testing_support::ValidConfig;

namespace {

const std::string kStandins = testing_support::StandinsDirectory();

// A mixed area: ZIP, ARJ, SDN, LZH, LHA and a self-extractor; descriptions in
// DOS and Unix text, UTF-8, a wrapping folder and DESC.SDI; hostile archives;
// an Implode ZIP only unzip reads; an archive that is a link, an empty file
// named .ZIP, archives without a description and a text file.
const char* const kMakeArea = R"PY(
import os, struct, sys, zipfile, zlib
os.chdir(sys.argv[1])
def z(name, members, extra=None):
    with zipfile.ZipFile(name, 'w', zipfile.ZIP_DEFLATED) as f:
        for member, data in members:
            f.writestr(member, data)
z('ZIP.ZIP', [('FILE_ID.DIZ', b'ZIP from DOS\r\nsecond line\r\n'), ('GAME.EXE', b'MZ' * 500)])
z('UNIX.ZIP', [('file_id.diz', b'made on Linux\nwith LF only\n\n')])
z('UTF8.ZIP', [('FILE_ID.DIZ', 'Café — naïve résumé\r\n'.encode())])
z('CTRLZ.ZIP', [('FILE_ID.DIZ', b'before\rthe end\x1aafter\r\n')])
z('WRAP.ZIP', [('GAME/FILE_ID.DIZ', b'in the folder\r\n'), ('GAME/README.TXT', b'r')])
z('SDI.ZIP', [('DESC.SDI', b'an SDI description\r\n')])
z('NODIZ.ZIP', [('README.TXT', b'read me\r\n')])
z('CLIMB.ZIP', [('../FILE_ID.DIZ', b'climbed\r\n'), ('README.TXT', b'r')])
z('BIG.ZIP', [('FILE_ID.DIZ', b'a very long description line\r\n' * 70000)])
import warnings; warnings.simplefilter('ignore')
z('TWICE.ZIP', [('FILE_ID.DIZ', b'one\r\n'), ('file_id.diz', b'two\r\n')])
link = zipfile.ZipInfo('FILE_ID.DIZ')
link.create_system = 3
link.external_attr = 0o120777 << 16
z('LINK.ZIP', [(link, '/etc/passwd')])
def implode_literals(data):
    bits, count, out = 0, 0, bytearray(bytes([3, 0xF5, 0xF5, 0xF5, 0xF5]) * 2)
    for b in data:
        bits |= (1 | (b << 1)) << count
        count += 9
        while count >= 8:
            out.append(bits & 0xFF); bits >>= 8; count -= 8
    if count: out.append(bits)
    return bytes(out)
data = b'IMPLODED by an early PKZIP\r\n'
packed, crc, nm = implode_literals(data), zlib.crc32(data), b'FILE_ID.DIZ'
local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 10, 0, 6, 0, 0x21, crc, len(packed), len(data), len(nm), 0) + nm
central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 10, 10, 0, 6, 0, 0x21, crc, len(packed), len(data),
                      len(nm), 0, 0, 0, 0, 0x20, 0) + nm
body = local + packed
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(body), 0)
open('IMPLODE.ZIP', 'wb').write(body + central + end)
stub = b'MZ\x90\x00' + b'\xe9' * 1500
open('SFX.EXE', 'wb').write(stub + open('ZIP.ZIP', 'rb').read())
open('EMPTY.ZIP', 'wb').close()
open('notes.txt', 'wb').write(b'notes\r\n')
os.symlink('ZIP.ZIP', 'LINKED.ZIP')
)PY";

class ArchiveReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTools({"unzip", "arj", "jlha", "lhasa", "python3"});
    if (!missing.empty()) GTEST_SKIP() << "missing tools:" << missing;
    // The same stand-ins, but not the ones beside Tarvell: no reader is
    // started with them, every archive takes the road of one stand-in each.
    Shell("cp -R " + Quoted(kStandins) + " copy");
    box_.MakeDir("area");
    box_.WriteFile("make_area.py", kMakeArea);
    Shell("python3 make_area.py area && rm make_area.py");
    for (const char* packer : {"arj a", "jlha a"}) {
      const bool arj = packer[0] == 'a';
      box_.MakeDir("stage");
      box_.WriteFile("stage/FILE_ID.DIZ", CrLf({std::string(arj ? "ARJ" : "LZH") + " description"}));
      box_.WriteFile("stage/README.TXT", CrLf({"read me"}));
      const std::string made = arj ? "x.arj" : "x.lzh";
      Shell(std::string("cd stage && ") + packer + " ../" + made + " FILE_ID.DIZ && " + packer + " ../no" + made +
            " README.TXT && cd .. && rm -r stage");
      if (arj)
        Shell("cp x.arj area/ARC.ARJ && mv x.arj area/SDN.SDN && mv nox.arj area/NODIZ.ARJ");
      else
        Shell("cp x.lzh area/LZH.LZH && mv x.lzh area/LHA.LHA && mv nox.lzh area/NODIZ.LZH");
    }
    for (const std::string& name : box_.List("area"))
      if (name != "LINKED.ZIP") box_.SetDate("area/" + name, 1996, 5, 17);
    // SORT = D with one date for all keeps the walk's order in the list; no
    // cache, so that every run meets the archives.
    box_.WriteFile("tarvell.cfg", ValidConfig({"SCANEXT = N", "LZHEXE = Y", "SORT = D", "CACHE = N", "DIR = area REA"}));
  }

  void Shell(const std::string& command) const { ASSERT_EQ(box_.Shell(command), 0) << command; }

  struct Result {
    int exitCode;
    std::string catalogue, log;
  };
  static void ExpectSame(const Result& run, const Result& expected, const std::string& what) {
    EXPECT_EQ(run.exitCode, expected.exitCode) << what;
    EXPECT_EQ(run.catalogue, expected.catalogue) << what;
    EXPECT_EQ(run.log, expected.log) << what;
  }
  Result RunWith(const std::string& path, std::vector<std::string> env = {}) {
    box_.WriteFile("tarvell.log", "");
    const RunResult r = box_.Run({"/CFG=tarvell.cfg"}, path, env);
    Result result{r.exitCode, box_.ReadFile("FILES.LST"), MaskClock(box_.ReadFile("tarvell.log"))};
    box_.WriteFile("FILES.LST", "");
    return result;
  }
  std::string CopyPath() const { return box_.Path("copy") + ":/usr/bin:/bin"; }

  // A copy of Tarvell in prog/ with scripted stand-ins pkunzip and lha beside
  // it in prog/standins/: asked to serve, they note their process id in
  // `served` and run `serveBody`; any other call goes to the real stand-in.
  std::string UseScriptedReader(const std::string& serveBody) {
    box_.MakeDir("prog");
    box_.MakeDir("prog/standins");
    box_.MakeDir("real");
    Shell("cp " + Quoted(TARVELL_BINARY) + " prog/tarvell");
    for (const char* name : {"pkunzip", "arj", "lha", "attrib"}) Shell(std::string("ln -s ") + Quoted(kStandins + "/pkunzip") + " real/" + name);
    box_.WriteFile("prog/standins/pkunzip",
                   "#!/bin/sh\n"
                   "if [ \"$1\" = --serve ]; then\n"
                   "  echo $$ >> " + Quoted(box_.Path("served")) + "\n" +
                   serveBody + "\n"
                   "  exit 0\n"
                   "fi\n"
                   "exec " + Quoted(box_.Path("real")) + "/\"${0##*/}\" \"$@\"\n");
    // arj and attrib are the real stand-in itself, which passes over its own
    // name on PATH when it looks for the real arj.
    Shell("chmod 755 prog/standins/pkunzip && cd prog/standins && ln -s pkunzip lha && ln -s ../../real/arj arj && "
          "ln -s ../../real/attrib attrib");
    box_.SetProgram(box_.Path("prog/tarvell"));
    return box_.Path("prog/standins") + ":/usr/bin:/bin";
  }

  // The readers that were started, each ended by now.
  void ExpectReadersStartedAndEnded() {
    std::istringstream pids(box_.ReadFile("served"));
    int count = 0;
    for (std::string pid; std::getline(pids, pid); ++count)
      EXPECT_NE(kill(std::stoi(pid), 0), 0) << "reader " << pid << " still runs";
    EXPECT_GT(count, 0);
  }

  Sandbox box_;
};

TEST_F(ArchiveReaders, OnAndOffSerialAndParallelGiveTheSameListAndLog) {
  const Result off = RunWith(CopyPath(), {"TARVELL_JOBS=1"});
  ASSERT_EQ(off.exitCode, 0);
  // The area meets every road: described through the reader, through a real
  // archiver after it, and not described at all.
  for (const char* text : {"ZIP from DOS second line", "made on Linux with LF only", "Caf", "before",
                           "in the folder", "an SDI description", "IMPLODED by an early PKZIP",
                           "ARJ description", "LZH description", "no description"})
    EXPECT_NE(off.catalogue.find(text), std::string::npos) << text;
  EXPECT_EQ(off.catalogue.find("climbed"), std::string::npos);
  EXPECT_EQ(off.catalogue.find("root:"), std::string::npos);
  EXPECT_NE(off.log.find("unknow compressor for file \"notes.txt   \""), std::string::npos);
  ExpectSame(RunWith(kStandins + ":/usr/bin:/bin", {"TARVELL_JOBS=1"}), off, "reader on, serial");
  ExpectSame(RunWith(kStandins + ":/usr/bin:/bin"), off, "reader on, parallel");
  ExpectSame(RunWith(CopyPath()), off, "reader off, parallel");
  // Nothing of the run's own is left behind.
  EXPECT_EQ(box_.List(), (std::vector<std::string>{"FILES.LST", "area", "bin", "copy", "tarvell.cfg", "tarvell.log"}));
}

TEST_F(ArchiveReaders, AReaderThatDiesHangsOrAnswersGarbageLeavesTheOutcomeAsItWas) {
  const Result off = RunWith(CopyPath());
  ASSERT_EQ(off.exitCode, 0);
  const struct {
    const char* what;
    const char* body;
    std::vector<std::string> env;
  } cases[] = {
      {"killed", "kill -KILL $$", {}},
      {"garbage", "printf 'garbage that is no answer at all' >&0; exec cat <&0 >/dev/null", {"TARVELL_JOBS=2"}},
      // Ended by the time limit (TARVELL_ARCHIVER_TIMEOUT) and replaced.
      {"hangs", "exec sleep 600", {"TARVELL_ARCHIVER_TIMEOUT=1", "TARVELL_JOBS=8"}},
  };
  for (const auto& c : cases) {
    std::remove(box_.Path("served").c_str());
    const std::string path = UseScriptedReader(c.body);
    ExpectSame(RunWith(path, c.env), off, c.what);
    ExpectReadersStartedAndEnded();
    Shell("rm -rf prog real");
  }
}

TEST_F(ArchiveReaders, AReaderIsReplacedAfterItsShareOfArchives) {
  // More archives than one reader answers: with one worker, one reader at a
  // time, each replaced by a successor; the real serve mode behind a script
  // that notes each start.
  box_.MakeDir("many");
  box_.WriteFile("many.py",
                 "import sys, zipfile\n"
                 "for i in range(300):\n"
                 "    with zipfile.ZipFile('many/G%03d.ZIP' % i, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                 "        z.writestr('FILE_ID.DIZ', 'game %d\\r\\n' % i if i % 7 else 'x' * (2 << 20))\n");
  Shell("python3 many.py && rm many.py");
  for (const std::string& name : box_.List("many")) box_.SetDate("many/" + name, 1996, 5, 17);
  box_.WriteFile("tarvell.cfg", ValidConfig({"SORT = D", "CACHE = N", "DIR = many MAN"}));
  const Result off = RunWith(CopyPath(), {"TARVELL_JOBS=1"});
  ASSERT_EQ(off.exitCode, 0);
  const std::string path = UseScriptedReader("exec " + Quoted(box_.Path("real/pkunzip")) + " --serve");
  ExpectSame(RunWith(path, {"TARVELL_JOBS=1"}), off, "readers replaced");
  std::istringstream served(box_.ReadFile("served"));
  int starts = 0;
  for (std::string pid; std::getline(served, pid);) ++starts;
  EXPECT_EQ(starts, 2);
  ExpectReadersStartedAndEnded();
}

TEST_F(ArchiveReaders, BreakAndTerminateWhileReadersAreBusyEndThemAtOnce) {
  const struct {
    int signal;
    const char* logLine;
  } cases[] = {{SIGINT, "Program halted by operator with \"Ctrl-Break\""},
               {SIGTERM, "Program halted by signal SIGTERM"}};
  for (const auto& c : cases) {
    std::remove(box_.Path("served").c_str());
    const std::string path = UseScriptedReader("exec sleep 600");
    box_.WriteFile("tarvell.log", "");
    const int pid = box_.Start({"/CFG=tarvell.cfg"}, path);
    for (int tries = 0; tries < 1000 && !box_.Exists("served"); ++tries) usleep(10000);
    ASSERT_TRUE(box_.Exists("served"));
    usleep(100000);
    kill(pid, c.signal);
    const RunResult r = box_.Wait(pid);
    EXPECT_EQ(r.exitCode, 255);
    const std::string log = box_.ReadFile("tarvell.log");
    EXPECT_NE(log.find(std::string(c.logLine) + "\r\n"), std::string::npos) << log;
    ExpectReadersStartedAndEnded();
    EXPECT_FALSE(box_.Exists("FILES.LST"));
    Shell("rm -rf prog real");
  }
}

TEST_F(ArchiveReaders, AForeignPkunzipIsNeverAskedToServe) {
  // Scripts named pkunzip and lha, first on PATH: called as archivers, one
  // process per archive, with the usual arguments only.
  for (const char* name : {"pkunzip", "lha"})
    box_.WriteStandIn(name, std::string("echo \"$*\" >> ") + Quoted(box_.Path("calls")) +
                                "\nprintf 'foreign description\\r\\n' > file_id.diz");
  const Result foreign = RunWith(box_.Path("bin") + ":" + CopyPath());
  EXPECT_EQ(foreign.exitCode, 0);
  const std::string calls = box_.ReadFile("calls");
  EXPECT_EQ(calls.find("--serve"), std::string::npos) << calls;
  EXPECT_NE(calls.find("/area/ZIP.ZIP file_id.diz"), std::string::npos) << calls;
  EXPECT_NE(calls.find("e "), std::string::npos) << calls;
  EXPECT_NE(foreign.catalogue.find("foreign description"), std::string::npos);
}

}  // namespace
