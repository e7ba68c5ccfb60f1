#include "harvest/directory_walk.h"

#include "console/exit_handler.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "harvest/archive_name.h"
#include "harvest/archiver_invocation.h"
#include "harvest/catalogue_entry.h"
#include "harvest/dir_line.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/short_text.h"
#include "state/catalogue_file.h"
#include "state/config_file.h"
#include "state/description_file.h"
#include "state/settings.h"
#include "state/work_directory.h"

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

void HarvestEntry(const platform::DirectoryEntry& entry, const DirLine& dir) {
  console::ShowCurrentFile(entry.Name);
  const std::string paddedName = PaddedName(entry.Name);
  const std::string archiveExt = ArchiveExt(paddedName);
  if (!IsSelected(archiveExt, state::Settings.ScanExt)) return;

  ExtractDescription(dir.SearchMask, entry.Name, archiveExt);
  platform::TextFile& description = state::DescriptionFile;
  if (!description.TryOpenRegular(DescriptionPath(), platform::TextFile::Links::Refuse)) {
    WriteCatalogueEntry(entry, paddedName);
    return;
  }
  WriteCatalogueEntry(entry, paddedName, dir.DirCode, description);
  description.Close();
  RemoveDescriptionFile();
}

// True when the closed catalogue holds no byte.
bool CatalogueIsEmpty() { return platform::FileSize(state::CatalogueFileName) == 0; }

// The run's own files, which no search lists: the list being written, the list
// it replaces and the archivers' work directory.
std::vector<platform::FileIdentity> RunFiles() {
  std::vector<platform::FileIdentity> files;
  for (const std::string* name : {&state::CatalogueFileName, &state::CatalogueTarget, &state::ArchiverWork.Directory}) {
    platform::FileIdentity identity;
    if (platform::TryIdentify(*name, identity)) files.push_back(identity);
  }
  return files;
}

void HarvestDirectory(const std::string& line) {
  const DirLine dir = ParseDirLine(line);
  console::WriteTimed(kSearchingIn + dir.SearchMask);
  platform::DirectorySearch search(RunFiles());
  WalkSearch(search, dir.SearchMask, [&dir](const platform::DirectoryEntry& entry) { HarvestEntry(entry, dir); });
}
}  // namespace

void WalkSearch(platform::DirectoryListing& search, const std::string& searchMask,
                const std::function<void(const platform::DirectoryEntry&)>& harvestEntry) {
  for (bool found = search.FindFirst(searchMask);; found = search.FindNext()) {
    for (const std::string& name : search.PassedOver()) console::WriteTimed(kNameTooLong + platform::Printable(name));
    if (!found) break;
    const platform::DirectoryEntry& entry = search.Entry();
    if (IsSkipped(entry)) continue;
    if (!FitsTheCatalogue(entry.Name)) {
      console::WriteTimed(kNameUnfit + platform::Printable(entry.Name));
      continue;
    }
    harvestEntry(entry);
  }
}

void HarvestDescriptions() {
  console::WriteTimed(kBeginSearching);
  platform::TextFile& config = state::ConfigFile;
  while (!config.AtEnd()) {
    std::string line = config.ReadLine(kDirLineCapacity);
    if (IsDirLine(line)) HarvestDirectory(line);
  }
  console::WriteTimed(kEndSearching);
  config.Close();
  state::CatalogueFile.Close();
  if (!CatalogueIsEmpty()) return;
  console::Halt(console::ExitCode::NothingCatalogued, {}, {console::Stamped(kNothingCatalogued)});
}

}  // namespace harvest
