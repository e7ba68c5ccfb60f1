#include "run/archiver_discovery.h"

#include "console/run_log.h"
#include "console/screen.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "run/run_driver.h"
#include "run/run_state.h"

namespace run {

namespace {
constexpr std::size_t kPathListCapacity = 82;
constexpr std::size_t kProgramPathCapacity = 128;
constexpr char kPathSeparator = ':';
constexpr const char* kPkunzipSuffix = "/pkunzip";
constexpr const char* kArjSuffix = "/arj";
constexpr const char* kLhaSuffix = "/lha";
constexpr const char* kAttribSuffix = "/attrib";
constexpr int kExitNoArchiver = 2;
constexpr int kAttribWarningPause = 5000;
}  // namespace

std::string FindOnPathIn(const std::string& pathValue, const std::string& suffix,
                         const std::function<bool(const std::string&)>& probe) {
  std::string pathList = pathValue.substr(0, kPathListCapacity);
  do {
    std::size_t separator = pathList.find(kPathSeparator);
    std::string probed = pathList.substr(0, separator) + suffix;
    if (probe(probed)) return probed.substr(0, kProgramPathCapacity);
    pathList = separator == std::string::npos ? std::string() : pathList.substr(separator + 1);
  } while (!pathList.empty());
  return std::string();
}

std::string FindOnPath(const std::string& suffix) {
  return FindOnPathIn(platform::EnvironmentValue("PATH"), suffix, platform::PathExists);
}

void DiscoverArchivers() {
  ArchiverPrograms.Pkunzip = FindOnPath(kPkunzipSuffix);
  ArchiverPrograms.Arj = FindOnPath(kArjSuffix);
  ArchiverPrograms.Lha = FindOnPath(kLhaSuffix);

  if (ArchiverPrograms.Pkunzip.empty() && ArchiverPrograms.Arj.empty() && ArchiverPrograms.Lha.empty()) {
    console::ClearScreen();
    console::WriteScreenLine("");
    console::WriteScreenLine("No archiver program found in the Dos \"PATH\" ! - Program halted!");
    console::WriteScreenLine("");
    console::WriteBare(console::VersionBanner);
    console::WriteBare(console::DateLineText(console::LastClockReading));
    console::WriteStamped("No compressor found - Program halted!");
    console::CloseRunLog();
    PlannedExit(kExitNoArchiver);
  }

  ArchiverPrograms.Attrib = FindOnPath(kAttribSuffix);
  if (ArchiverPrograms.Attrib.empty()) {
    console::ClearScreen();
    console::WriteScreenLine("Attention your \"attrib.exe\" seems not to be in your Dos path");
    console::WriteScreenLine("if there are file_id.diz with read-only attribut the program will be stopped");
    console::WriteBare(console::VersionBanner);
    console::WriteStamped("Warning! \"attrib\" not in Dos path...");
    platform::Pause(kAttribWarningPause);
  }
}

}  // namespace run
