#include "run/reader_discovery.h"

#include <string>

#include "platform/environment.h"
#include "platform/files.h"
#include "state/archive_reader.h"
#include "state/archiver_programs.h"

namespace run {

namespace {
// Where the stand-ins lie, seen from the folder of this program: in the build
// tree, and in an installation (bin/ beside libexec/tarvell/).
constexpr const char* kBuildStandins = "/standins/pkunzip";
constexpr const char* kInstalledStandins = "/" TARVELL_STANDINS_FROM_PROGRAM "/pkunzip";

// True when `found` is the very file of one of the own stand-ins.
bool IsOwnStandin(const std::string& found, const std::string& programDirectory) {
  platform::FileIdentity program;
  if (found.empty() || !platform::TryIdentify(found, program)) return false;
  for (const char* place : {kBuildStandins, kInstalledStandins}) {
    platform::FileIdentity own;
    if (platform::TryIdentify(programDirectory + place, own) && own == program) return true;
  }
  return false;
}
}  // namespace

void IdentifyArchiveReader() {
  state::ArchiveReaderRecord& reader = state::ArchiveReader;
  reader = state::ArchiveReaderRecord();
  const std::string program = platform::OwnProgramPath();
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return;
  const std::string directory = program.substr(0, slash);
  const state::ArchiverProgramsRecord& found = state::ArchiverPrograms;
  reader.Zip = IsOwnStandin(found.Pkunzip, directory);
  reader.Lha = IsOwnStandin(found.Lha, directory);
  if (reader.Zip)
    reader.Program = found.Pkunzip;
  else if (reader.Lha)
    reader.Program = found.Lha;
}

}  // namespace run
