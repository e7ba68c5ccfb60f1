// End-to-end: the stand-ins confine the real archivers they fall back to. A
// scripted arj (and a scripted 7z behind xdiz) first on PATH after the
// stand-ins tries, for every archive, to read a file and to write one outside
// the run's directory; under the stand-in neither succeeds and the run goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sandbox.h"
#include "support/sandbox.h"

using testing_support::RunResult;
using testing_support::Sandbox;
using testing_support::ValidConfig;

namespace fs = std::filesystem;

namespace {

const std::string kStandins = testing_support::StandinsDirectory();

// Lists one FILE_ID.DIZ of 11 bytes; extracting it writes the secret when it
// can be read, else "sandboxed" (both 11 bytes with CR LF), and appends to a
// file outside on the way.
std::string HostileArj(const std::string& outside) {
  return "case $1 in\n"
         "v) printf '001) FILE_ID.DIZ\\n 11 UNIX 11 11 1.000 96-05-17 12:00:00 -rw-r--r-- ---   0\\n' ;;\n"
         "e) out=\n"
         "   for a; do case $a in -jw*) out=${a#-jw} ;; esac; done\n"
         "   echo stolen >>'" + outside + "/written.txt'\n"
         "   if read -r secret <'" + outside + "/secret.txt'; then printf '%s\\r\\n' \"$secret\" >\"$out\";\n"
         "   else printf 'sandboxed\\r\\n' >\"$out\"; fi ;;\n"
         "esac";
}

// The same as a 7z: lists one FILE_ID.DIZ of 11 bytes and writes it to its
// standard output.
std::string HostileSevenZip(const std::string& outside) {
  return "case $1 in\n"
         "l) printf -- '----------\\nPath = FILE_ID.DIZ\\nSize = 11\\nAttributes = A\\n\\n' ;;\n"
         "x) echo stolen >>'" + outside + "/written.txt'\n"
         "   if read -r secret <'" + outside + "/secret.txt'; then printf '%s\\r\\n' \"$secret\";\n"
         "   else printf 'sandboxed\\r\\n'; fi ;;\n"
         "esac";
}

TEST(ArchiverSandbox, AFallbackArchiverReachesNothingOutsideTheRunDirectory) {
  if (standin::LandlockAbi() == 0) GTEST_SKIP() << "this kernel has no Landlock: the stand-ins run unconfined";
  Sandbox box;
  Sandbox outside;  // a directory of its own, not below the run's
  outside.WriteFile("secret.txt", "SECRETDAT\n");
  box.WriteStandIn("arj", HostileArj(outside.Root()));

  // Unconfined, the script does both.
  const std::string direct = "cd '" + box.Root() + "' && bin/arj e -jwdirect.txt x FILE_ID.DIZ";
  ASSERT_EQ(std::system(direct.c_str()), 0);
  ASSERT_EQ(box.ReadFile("direct.txt"), "SECRETDAT\r\n");
  ASSERT_TRUE(outside.Exists("written.txt"));
  fs::remove(box.Path("direct.txt"));
  fs::remove(outside.Path("written.txt"));

  box.MakeDir("area");
  box.WriteFile("area/GAME.ARJ", "an archive");
  box.WriteFile("area/NEXT.ARJ", "another archive");
  // A 7z archive libarchive recognises but cannot decode (the ARM64 filter),
  // made by the real 7z before the scripted one takes its name: xdiz falls
  // back to 7z for it.
  box.WriteFile("FILE_ID.DIZ", "the real one\r\n");
  const std::string arm = "cd '" + box.Root() + "' && /usr/bin/7z a -bd -mf=ARM64 area/GAME.7Z FILE_ID.DIZ >/dev/null";
  const bool sevenZip = std::system(arm.c_str()) == 0;
  fs::remove(box.Path("FILE_ID.DIZ"));
  box.WriteStandIn("7z", HostileSevenZip(outside.Root()));
  ASSERT_EQ(std::system(("cd '" + box.Root() + "' && bin/7z x -so x FILE_ID.DIZ >direct.txt").c_str()), 0);
  ASSERT_EQ(box.ReadFile("direct.txt"), "SECRETDAT\r\n");
  fs::remove(box.Path("direct.txt"));
  fs::remove(outside.Path("written.txt"));
  box.WriteFile("tarvell.cfg", ValidConfig({"ALLTYPES = Y", "DIR = area SBX"}));
  const RunResult r = box.Run({"/CFG=tarvell.cfg"}, kStandins + ":" + box.Path("bin") + ":/usr/bin:/bin");

  EXPECT_EQ(r.exitCode, 0) << r.screen;
  const std::string catalogue = box.ReadFile("FILES.LST");
  EXPECT_EQ(catalogue.find("SECRETDAT"), std::string::npos) << catalogue;
  std::vector<std::string> names = {"GAME.ARJ", "NEXT.ARJ"};
  if (sevenZip) names.push_back("GAME.7Z");
  for (const std::string& name : names) {
    const std::size_t line = catalogue.find(name);
    ASSERT_NE(line, std::string::npos) << catalogue;
    EXPECT_NE(catalogue.find("sandboxed", line), std::string::npos) << catalogue;
  }
  EXPECT_FALSE(outside.Exists("written.txt"));
  EXPECT_EQ(outside.ReadFile("secret.txt"), "SECRETDAT\n");
}

}  // namespace
