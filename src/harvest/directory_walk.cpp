#include "harvest/directory_walk.h"

#include <algorithm>

#include "console/exit_handler.h"
#include "console/run_log.h"
#include "harvest/dir_line.h"
#include "harvest/walk_queue.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "state/catalogue_file.h"
#include "state/config_file.h"
#include "state/harvest_workers.h"
#include "state/settings.h"

namespace harvest {

namespace {
constexpr const char* kBeginSearching = "begin of file_id.diz searching...";
constexpr const char* kEndSearching = "end of file_id.diz searching...";
constexpr const char* kSearchingIn = "searching in ";
constexpr const char* kNameTooLong = "name too long, not listed: ";
constexpr const char* kNameUnfit = "name unfit for the list, not listed: ";
constexpr const char* kNothingCatalogued = "No file found or no line \"DIR =\" in cfg_file - Program halted!";

bool IsSkipped(const platform::DirectoryEntry& entry) {
  return entry.Attribute == platform::kDirectoryAttribute || entry.Attribute == platform::kVolumeLabelAttribute ||
         entry.Name == "." || entry.Name == "..";
}

// A name that begins with a blank would read back as a continuation line, and a
// carriage return, line feed or Ctrl-Z inside one would end the line or the
// whole list.
bool FitsTheCatalogue(const std::string& name) {
  return name[0] != ' ' && name.find_first_of("\r\n\x1a") == std::string::npos;
}

// The name for a log line: control characters shown as "?".
std::string Printable(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < ' ') c = '?';
  return name;
}

// True when the closed catalogue holds no byte.
bool CatalogueIsEmpty() { return platform::FileSize(state::Settings.OutputFile) == 0; }

void HarvestDirectory(const std::string& line, WalkQueue& queue) {
  const DirLine dir = ParseDirLine(line);
  queue.AddLogLine(kSearchingIn + dir.SearchMask);
  platform::DirectorySearch search;
  WalkSearch(
      search, dir.SearchMask, [&](const platform::DirectoryEntry& entry) { queue.AddEntry(entry, dir); },
      [&queue](const std::string& message) { queue.AddLogLine(message); });
}

// One archiver at a time until every worker has a work directory of its own:
// today the archivers leave file_id.diz in the current directory.
std::size_t UsableWorkers() { return std::min<std::size_t>(state::WorkerCount, 1); }
}  // namespace

void WalkSearch(platform::DirectoryListing& search, const std::string& searchMask,
                const std::function<void(const platform::DirectoryEntry&)>& harvestEntry,
                const std::function<void(const std::string&)>& logLine) {
  for (bool found = search.FindFirst(searchMask);; found = search.FindNext()) {
    for (const std::string& name : search.PassedOver()) logLine(kNameTooLong + Printable(name));
    if (!found) break;
    const platform::DirectoryEntry& entry = search.Entry();
    if (IsSkipped(entry)) continue;
    if (!FitsTheCatalogue(entry.Name)) {
      logLine(kNameUnfit + Printable(entry.Name));
      continue;
    }
    harvestEntry(entry);
  }
}

void HarvestDescriptions() {
  console::WriteTimed(kBeginSearching);
  platform::TextFile& config = state::ConfigFile;
  {
    WalkQueue queue(UsableWorkers());
    while (!config.AtEnd()) {
      std::string line = config.ReadLine(kDirLineCapacity);
      if (IsDirLine(line)) HarvestDirectory(line, queue);
    }
    queue.Finish();
  }
  console::WriteTimed(kEndSearching);
  config.Close();
  state::CatalogueFile.Close();
  if (!CatalogueIsEmpty()) return;
  console::Halt(console::ExitCode::NothingCatalogued, {}, {console::Stamped(kNothingCatalogued)});
}

}  // namespace harvest
