/*
 * Gathers what can change an archiver's result into one text of newline-ended lines, so that two
 * runs can be compared by plain string equality. Programs and tools enter as path and file stamp,
 * the rest as values read from the environment, the system and the settings. The line order is
 * fixed by the code and by PATH, and state::ArchiverPrograms and state::Settings must be filled in
 * before the call.
 */
#include "harvest/cache_context.h"

#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "state/archiver_programs.h"
#include "state/settings.h"

namespace harvest {

namespace {
// Linux's link to the running executable: the path in the line stays the same wherever the program
// is installed.
constexpr const char* kOwnProgram = "/proc/self/exe";
// The real archivers the stand-ins fall back on, by the names they look for.
constexpr const char* kFallbackTools[] = {"unzip", "7z", "7za", "7zz", "lhasa", "lha", "arj", "unar", "lsar"};
// What the stand-ins and the real archivers read from the environment.
constexpr const char* kArchiverEnvironment[] = {"PATH",      "TARVELL_STANDIN_NO_LIBARCHIVE", "TARVELL_ARCHIVER_TIMEOUT",
                                                "UNZIP",     "UNZIPOPT",  "ZIPINFO",  "ZIPINFOOPT",
                                                "LANG",      "LC_ALL",    "LC_CTYPE", "LC_MESSAGES"};

// "-" means that no stamp could be taken; a real stamp has colons in it, so the two can't be
// confused.
std::string StampText(const std::string& path) {
  platform::FileStamp s;
  if (!platform::TryStamp(path, s)) return "-";
  return std::to_string(s.Device) + ":" + std::to_string(s.Inode) + ":" + std::to_string(s.Size) + ":" +
         std::to_string(s.ModifiedNs) + ":" + std::to_string(s.ChangedNs);
}

std::string ProgramLine(const char* what, const std::string& path) {
  return std::string(what) + " " + path + " " + (path.empty() ? "-" : StampText(path));
}

// Every directory of PATH that a stand-in searches for its tools: the
// absolute ones.
std::vector<std::string> ToolDirectories() {
  // Empty and relative entries are passed over: "/bin::lib:/usr/bin" gives /bin and /usr/bin. An
  // empty PATH gives none.
  std::vector<std::string> directories;
  const std::string path = platform::EnvironmentValue("PATH");
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    if (end > start && path[start] == '/') directories.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return directories;
}
}  // namespace

std::string CacheContext() {
  std::vector<std::string> lines;
  lines.push_back(std::string("tarvell ") + TARVELL_VERSION);
  lines.push_back(ProgramLine("program", kOwnProgram));
  const state::ArchiverProgramsRecord& programs = state::ArchiverPrograms;
  lines.push_back(ProgramLine("pkunzip", programs.Pkunzip));
  lines.push_back(ProgramLine("arj", programs.Arj));
  lines.push_back(ProgramLine("lha", programs.Lha));
  lines.push_back(ProgramLine("attrib", programs.Attrib));
  lines.push_back(ProgramLine("xdiz", programs.Xdiz));
  for (const std::string& directory : ToolDirectories())
    for (const char* tool : kFallbackTools) {
      const std::string path = directory + "/" + tool;
      const std::string stamp = StampText(path);
      // A tool that is absent leaves no line, so installing or removing one changes the text.
      if (stamp != "-") lines.push_back("tool " + path + " " + stamp);
    }
  // The inner parentheses make a std::string first; name + "=" would add two pointers.
  for (const char* name : kArchiverEnvironment) lines.push_back(name + ("=" + platform::EnvironmentValue(name)));
  lines.push_back("user " + platform::UserAndGroup());
  lines.push_back("kernel " + platform::SystemRelease());
  // The settings that change what the archivers give for a file.
  lines.push_back(std::string("LZHEXE ") + state::Settings.LzhExe);
  // RunStages tests for 'Y' alone, so every other value is written as N.
  lines.push_back(std::string("ALLTYPES ") + (state::Settings.AllTypes == 'Y' ? 'Y' : 'N'));
  lines.push_back(std::string("MOREDESC ") + (state::Settings.MoreDesc == 'Y' ? 'Y' : 'N'));

  std::string context;
  for (const std::string& line : lines) context += line + "\n";
  return context;
}

}  // namespace harvest
