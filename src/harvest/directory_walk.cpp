#include "harvest/directory_walk.h"

#include <map>
#include <vector>

#include "console/exit_handler.h"
#include "console/run_log.h"
#include "harvest/archive_name.h"
#include "harvest/code_page.h"
#include "harvest/description_list.h"
#include "harvest/dir_line.h"
#include "harvest/walk_queue.h"
#include "platform/cp437_table.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/short_text.h"
#include "state/archiver_programs.h"
#include "state/catalogue_file.h"
#include "state/config_file.h"
#include "state/description_cache.h"
#include "state/harvest_workers.h"
#include "state/listed_entries.h"
#include "state/output_files.h"
#include "state/settings.h"
#include "state/work_directory.h"

namespace harvest {

namespace {
constexpr const char* kBeginSearching = "begin of file_id.diz searching...";
constexpr const char* kEndSearching = "end of file_id.diz searching...";
constexpr const char* kSearchingIn = "searching in ";
constexpr const char* kNameUnfit = "name unfit for the list, not listed: ";
constexpr const char* kNotSearched = "directory not searched: ";
// With ALLTYPES Y and no xdiz found, said once before the walk.
constexpr const char* kNoXdiz = "Warning! \"xdiz\" not in path: RAR, 7Z, CAB and TAR files get no description";
constexpr const char* kNothingCatalogued = "No file found or no line \"DIR =\" in cfg_file - Program halted!";

// A directory is never an archive, whatever its other attributes (read-only,
// hidden) and also when a link leads to it.
bool IsSkipped(const platform::DirectoryEntry& entry) {
  return (entry.Attribute & platform::kDirectoryAttribute) != 0 ||
         entry.Attribute == platform::kVolumeLabelAttribute || entry.Name == "." || entry.Name == "..";
}

// True when the closed catalogue holds no byte.
bool CatalogueIsEmpty() { return platform::FileSize(state::CatalogueFileName) == 0; }

// "directory not searched: " + the mask's directory + " - " + the reason.
std::string NotSearchedLine(const std::string& searchMask, const std::string& reason) {
  return kNotSearched + platform::Printable(DirectoryPart(searchMask)) + " - " + reason;
}

// The run's own files, which no search lists: the list being written, the list
// it replaces (or the device or FIFO it goes to), the same of each output
// beside the list, the archivers' work directory and the description cache
// (the name itself: a link of that name is never read, and what it leads to
// may be a file of an area). They are all in place before the harvest, and
// none comes or goes during it.
std::vector<platform::FileIdentity> RunFiles() {
  std::vector<const std::string*> names = {&state::CatalogueFileName, &state::CatalogueTarget,
                                           &state::Settings.OutputFile, &state::ArchiverWork.Directory};
  for (const state::OutputFileRecord& output : state::OutputFiles)
    names.insert(names.end(), {&output.Name, &output.FileName, &output.Target});
  std::vector<platform::FileIdentity> files;
  for (const std::string* name : names) {
    platform::FileIdentity identity;
    if (platform::TryIdentify(*name, identity)) files.push_back(identity);
  }
  platform::FileIdentity cache;
  if (platform::TryIdentifyName(state::DescriptionCacheName, cache)) files.push_back(cache);
  return files;
}

// The temporary lists of FILE and of the outputs beside it, and the temporary
// description caches, which no search lists either: this run's and those of
// other runs, running or killed, that write the same files or work in the
// same directory.
std::vector<platform::TemporariesOf> RunTemporaries() {
  std::vector<const std::string*> targets = {&state::CatalogueTarget};
  for (const state::OutputFileRecord& output : state::OutputFiles) targets.push_back(&output.Target);
  std::vector<platform::TemporariesOf> temporaries;
  for (const std::string* target : targets) {
    platform::TemporariesOf found;
    if (!target->empty() && platform::TryFindTemporariesOf(*target, found)) temporaries.push_back(found);
  }
  platform::TemporariesOf found;
  if (platform::TryFindTemporariesOf(state::DescriptionCacheName, found)) temporaries.push_back(found);
  return temporaries;
}

// A text of the configuration as UTF-8: as it stands when it is UTF-8, else
// read as CP437.
std::string Utf8Text(const std::string& text) { return IsValidUtf8(text) ? text : platform::Cp437ToUtf8(text); }

// The description lists of each directory, read when a DIR line first
// searches it (with MOREDESC Y).
using DirectoryLists = std::map<std::string, DescriptionList>;

const DescriptionList& ListsOf(const std::string& directory, DirectoryLists& lists, WalkQueue& queue) {
  const auto known = lists.find(directory);
  if (known != lists.end()) return known->second;
  std::vector<std::string> logLines;
  const DescriptionList& read = lists[directory] = ReadDescriptionLists(directory, logLines);
  for (const std::string& line : logLines) queue.AddLogLine(line);
  return read;
}

// Adds to `searched` what the line searched, for the screen of exit 7.
void HarvestDirectory(const std::string& line, const std::vector<platform::FileIdentity>& runFiles,
                      const std::vector<platform::TemporariesOf>& runTemporaries, std::vector<std::string>& searched,
                      DirectoryLists& lists, WalkQueue& queue) {
  const DirLine dir = ParseDirLine(line, platform::IsDirectory);
  searched.push_back(kSearchingIn + platform::Printable(dir.SearchMask));
  queue.AddLogLine(searched.back());
  const bool moreDescriptions = state::Settings.MoreDesc == 'Y';
  const DescriptionList* list = moreDescriptions ? &ListsOf(DirectoryPart(dir.SearchMask), lists, queue) : nullptr;
  platform::DirectorySearch search(runFiles, runTemporaries);
  const std::string notSearched = WalkSearch(
      search, dir.SearchMask,
      [&](const platform::DirectoryEntry& entry, const std::string& listed) {
        // The lists are the area's own index, not files to offer: never listed.
        if (list == nullptr)
          queue.AddEntry(entry, listed, dir, nullptr);
        else if (!IsDescriptionListName(entry.Name))
          queue.AddEntry(entry, listed, dir, ListedDescription(*list, entry.Name));
      },
      [&queue](const std::string& message) { queue.AddLogLine(message); });
  if (state::KeepListedEntries)
    state::SearchedDirectories.push_back({Utf8Text(dir.SearchMask), dir.DirCode, Utf8Text(notSearched)});
  if (notSearched.empty()) return;
  queue.AddWarning(notSearched);
  searched.push_back(notSearched);
}

}  // namespace

std::string WalkSearch(platform::DirectoryListing& search, const std::string& searchMask,
                       const std::function<void(const platform::DirectoryEntry&, const std::string&)>& harvestEntry,
                       const std::function<void(const std::string&)>& logLine) {
  for (bool found = search.FindFirst(searchMask);; found = search.FindNext()) {
    if (!found) break;
    const platform::DirectoryEntry& entry = search.Entry();
    if (IsSkipped(entry)) continue;
    std::string listed;
    if (ListedName(entry.Name, listed) == NameFitness::Fit)
      harvestEntry(entry, listed);
    else
      logLine(kNameUnfit + platform::Printable(entry.Name));
  }
  if (search.FailureReason().empty()) return std::string();
  const std::string line = NotSearchedLine(searchMask, search.FailureReason());
  logLine(line);
  return line;
}

void HarvestDescriptions() {
  console::WriteTimed(kBeginSearching);
  if (state::Settings.AllTypes == 'Y' && state::ArchiverPrograms.Xdiz.empty()) console::WriteTimed(kNoXdiz);
  platform::TextFile& config = state::ConfigFile;
  std::vector<std::string> searched;
  {
    const std::vector<platform::FileIdentity> runFiles = RunFiles();
    const std::vector<platform::TemporariesOf> runTemporaries = RunTemporaries();
    DirectoryLists lists;
    WalkQueue queue(state::WorkerCount);
    while (!config.AtEnd()) {
      std::string line = config.ReadLine(kDirLineCapacity);
      if (IsDirLine(line)) HarvestDirectory(line, runFiles, runTemporaries, searched, lists, queue);
    }
    queue.Finish();
  }
  console::WriteTimed(kEndSearching);
  config.Close();
  state::CatalogueFile.Close();
  if (!CatalogueIsEmpty()) return;
  searched.insert(searched.begin(), {"", kNothingCatalogued});
  console::Halt(console::ExitCode::NothingCatalogued, searched, {console::Stamped(kNothingCatalogued)});
}

}  // namespace harvest
