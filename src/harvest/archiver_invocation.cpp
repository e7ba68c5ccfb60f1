#include "harvest/archiver_invocation.h"

#include <cstdint>

#include "harvest/dir_line.h"
#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/short_text.h"
#include "platform/text_file.h"
#include "state/archiver_programs.h"
#include "state/description_file.h"
#include "state/settings.h"

namespace harvest {

using state::DescriptionFileName;

namespace {
constexpr const char* kArjCommand = " e -he -y ";
constexpr const char* kLhaCommand = " e ";
constexpr const char* kAttribSwitch = " -r ";
constexpr const char* kUnknownCompressor = "unknow compressor for file ";

// One stage: an archive of a known type is counted before the run, an EXE file
// only under the archiver that gave its description. True when file_id.diz is
// there afterwards.
bool RunStage(uint16_t& counter, const std::string& program, const std::string& commandLine, bool isExe,
              const StageServices& services) {
  if (!isExe) ++counter;
  services.RunArchiver(program, commandLine);
  if (!services.ProbeDescriptionFile()) return false;
  if (isExe) ++counter;
  return true;
}
}  // namespace

bool RunStages(const std::string& searchMask, const std::string& paddedName, const std::string& archiveExt,
               const StageServices& services, ArchiverCounts& counts) {
  const std::string type = platform::UpperCase(archiveExt);
  const bool isExe = type == "EXE";
  const std::string target = DirectoryPart(searchMask) + paddedName + " " + DescriptionFileName;
  const state::ArchiverProgramsRecord& programs = state::ArchiverPrograms;

  if (type == "ARJ" || type == "SDN" || isExe) {
    if (RunStage(counts.Arj, programs.Arj, kArjCommand + target, isExe, services)) return true;
    if (type == "ARJ") return true;
    if (type == "SDN") return false;
  }
  if (type == "LZH" || type == "LHA" || (isExe && state::Settings.LzhExe == 'Y')) {
    if (RunStage(counts.Lzh, programs.Lha, kLhaCommand + target, isExe, services)) return true;
    if (!isExe) return true;
  }
  if (type == "ZIP" || isExe) {
    if (RunStage(counts.Zip, programs.Pkunzip, target, isExe, services)) return true;
    if (type == "ZIP") return true;
  }
  return false;
}

std::string UnknownCompressorMessage(const std::string& paddedName) {
  return kUnknownCompressor + ("\"" + paddedName + "\"");
}

void RunArchiver(const std::string& program, const std::string& commandLine) {
  platform::RunProgram(program, commandLine, platform::ChildStreams::Discarded);
}

bool ProbeDescriptionFile(const std::string& path) {
  platform::TextFile description;
  if (!description.TryOpenRead(path)) return false;
  const bool empty = platform::FileSize(path) == 0;
  description.Close();
  if (empty) platform::Delete(path);
  return true;
}

void RemoveDescriptionFile(const std::string& path) {
  if (platform::TryDelete(path)) return;
  platform::RunProgram(state::ArchiverPrograms.Attrib, kAttribSwitch + std::string(DescriptionFileName),
                       platform::ChildStreams::Terminal);
  platform::Delete(path);
}

}  // namespace harvest
