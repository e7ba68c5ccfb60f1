#include "run/archiver_discovery.h"

#include <iterator>

#include "console/exit_handler.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "state/archiver_programs.h"
#include "state/run_log.h"

namespace run {

namespace {
constexpr std::size_t kPathListCapacity = 82;
constexpr std::size_t kProgramPathCapacity = 128;
constexpr char kPathSeparator = ':';
constexpr const char* kPkunzipSuffix = "/pkunzip";
constexpr const char* kArjSuffix = "/arj";
constexpr const char* kLhaSuffix = "/lha";
constexpr const char* kAttribSuffix = "/attrib";
constexpr const char* kXdizSuffix = "/xdiz";
constexpr int kAttribWarningPause = 5000;
constexpr const char* kNoArchiverScreen = "No archiver program found in the Dos \"PATH\" ! - Program halted!";
constexpr const char* kNoArchiverLog = "No compressor found - Program halted!";
constexpr const char* kNoAttribScreen[] = {
    "Attention your \"attrib.exe\" seems not to be in your Dos path",
    "if there are file_id.diz with read-only attribut the program will be stopped"};
constexpr const char* kNoAttribLog = "Warning! \"attrib\" not in Dos path...";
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

namespace {
std::string FindOnPath(const std::string& suffix) {
  return FindOnPathIn(platform::EnvironmentValue("PATH"), suffix, platform::PathExists);
}
}  // namespace

void DiscoverArchivers() {
  state::ArchiverProgramsRecord& programs = state::ArchiverPrograms;
  programs.Pkunzip = FindOnPath(kPkunzipSuffix);
  programs.Arj = FindOnPath(kArjSuffix);
  programs.Lha = FindOnPath(kLhaSuffix);

  if (programs.Pkunzip.empty() && programs.Arj.empty() && programs.Lha.empty()) {
    console::Halt(console::ExitCode::NoArchiver,
                  {"", kNoArchiverScreen, ""},
                  {console::VersionBanner, console::DateLineText(state::LastClockReading),
                   console::Stamped(kNoArchiverLog)});
  }

  programs.Xdiz = FindOnPath(kXdizSuffix);
  programs.Attrib = FindOnPath(kAttribSuffix);
  if (programs.Attrib.empty()) {
    console::ShowMessage({std::begin(kNoAttribScreen), std::end(kNoAttribScreen)});
    console::WriteBare(console::VersionBanner);
    console::WriteStamped(kNoAttribLog);
    console::Pause(kAttribWarningPause);
  }
}

}  // namespace run
