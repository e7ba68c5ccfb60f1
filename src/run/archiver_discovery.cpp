/*
 * Looks for the external archivers along PATH and stores their full paths in the shared
 * state::ArchiverPrograms. DiscoverArchivers runs one search per program: FindOnPath reads PATH,
 * FindOnPathIn tries its entries in order and FullProgramPath makes a hit absolute. A program that
 * is not found leaves an empty text in its field, and these empty texts decide between halting,
 * warning and going on.
 */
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
constexpr const char* kCurrentDirectoryPrefix = "./";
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
  // The cut can fall inside an entry, whose first part is then probed like any other entry.
  std::string pathList = pathValue.substr(0, kPathListCapacity);
  do {
    std::size_t separator = pathList.find(kPathSeparator);
    std::string probed = pathList.substr(0, separator) + suffix;
    // With the suffixes used here a hit has at most 82 + 8 = 90 characters, so the limit of 128
    // shortens nothing.
    if (probe(probed)) return probed.substr(0, kProgramPathCapacity);
    // A separator at the very end leaves an empty list and stops the loop: "/a:" probes only under
    // "/a", while "/a::/b" also probes the suffix alone between the two.
    pathList = separator == std::string::npos ? std::string() : pathList.substr(separator + 1);
  } while (!pathList.empty());
  return std::string();
}

std::string FullProgramPath(const std::string& probed, const std::string& workingDirectory) {
  if (probed.empty() || probed[0] == '/') return probed;
  std::string relative = probed;
  while (relative.compare(0, 2, kCurrentDirectoryPrefix) == 0) relative.erase(0, 2);
  // Under "/work", "./bin/arj" becomes "/work/bin/arj"; under "/" the slash is already there, so
  // the result is "/bin/arj" and not "//bin/arj".
  const bool endsWithSlash = !workingDirectory.empty() && workingDirectory.back() == '/';
  return workingDirectory + (endsWithSlash ? "" : "/") + relative;
}

namespace {
// The program of that name that exec can run, found along PATH, with its full
// path; the empty text when there is none.
std::string FindOnPath(const std::string& suffix) {
  const std::string found =
      FindOnPathIn(platform::EnvironmentValue("PATH"), suffix, platform::IsExecutableFile);
  return found.empty() ? found : FullProgramPath(found, platform::CurrentDirectory());
}
}  // namespace

void DiscoverArchivers() {
  state::ArchiverProgramsRecord& programs = state::ArchiverPrograms;
  programs.Pkunzip = FindOnPath(kPkunzipSuffix);
  programs.Arj = FindOnPath(kArjSuffix);
  programs.Lha = FindOnPath(kLhaSuffix);

  // One of the three is enough to go on; xdiz and attrib are looked for only afterwards and do not
  // count.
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
