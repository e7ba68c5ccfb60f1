#include "harvest/archiver_invocation.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "harvest/archive_name.h"
#include "harvest/dir_line.h"
#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/short_text.h"
#include "platform/text_file.h"
#include "state/archiver_programs.h"
#include "state/description_file.h"
#include "state/settings.h"
#include "state/work_directory.h"

namespace harvest {

using state::DescriptionFileName;
using Arguments = std::vector<std::string>;

namespace {
constexpr const char* kArjSwitches[] = {"e", "-he", "-y"};
constexpr const char* kLhaSwitch = "e";
// Named after file_id.diz when MOREDESC is Y: an archive without file_id.diz
// may describe itself in FILE_ID.ANS, which the archiver then leaves as file_id.diz.
constexpr const char* kAnsiDescriptionName = "file_id.ans";
constexpr const char* kAttribSwitch = "-r";
constexpr const char* kUnknownCompressor = "unknow compressor for file ";
constexpr const char* kTimedOut = "time limit passed, archiver ended: ";
constexpr const char* kNotStarted = "archiver could not be started: ";
constexpr const char* kTimeLimitVariable = "TARVELL_ARCHIVER_TIMEOUT";
constexpr long kLongestTimeLimit = 86400;
constexpr const char* kCurrentDirectoryPrefix = "./";

// The exit statuses with which an archiver says that it could not write
// file_id.diz, each with the errno it stands for (archivers/README.md).
struct WriteFailureStatus {
  int Status;
  int Errno;
};
constexpr WriteFailureStatus kWriteFailures[] = {{100, ENOSPC}, {101, EDQUOT}, {102, EIO}};

// One stage: an archive of a known type is counted before the run, an EXE file
// only under the archiver that gave its description. True when file_id.diz is
// there afterwards.
bool RunStage(uint16_t& counter, const std::string& program, const Arguments& arguments, bool isExe,
              const StageServices& services) {
  if (!isExe) ++counter;
  services.RunArchiver(program, arguments);
  if (!services.ProbeDescriptionFile()) return false;
  if (isExe) ++counter;
  return true;
}

// The command as the log shows it.
std::string CommandText(const std::string& program, const Arguments& arguments) {
  std::string text = program;
  for (const std::string& argument : arguments) text += " " + argument;
  return platform::Printable(text);
}

platform::ProgramCall ArchiverCall(const WorkPlace& place, const std::string& program, const Arguments& arguments,
                                   platform::ChildStreams streams) {
  platform::ProgramCall call;
  call.Program = program;
  call.Arguments = arguments;
  call.Streams = streams;
  call.Directory = place.Directory;
  call.TimeLimitSeconds = place.TimeLimitSeconds;
  return call;
}

// Runs the program in the work directory; past the time limit it is logged and
// what it left there is no description. Gives the status it exited with, or -1.
int RunInWorkDirectory(WorkPlace& place, const std::string& program, const Arguments& arguments,
                       platform::ChildStreams streams) {
  const platform::ProgramCall call = ArchiverCall(place, program, arguments, streams);
  int status = -1;
  switch (platform::RunProgram(call, state::ArchiverWork.Archivers, place.Worker, &status)) {
    case platform::ChildEnd::StartFailed:
      place.LogLines.push_back(NotStartedMessage(program, std::strerror(errno)));
      place.Transient = true;
      break;
    case platform::ChildEnd::TimedOut:
      place.LogLines.push_back(kTimedOut + CommandText(program, arguments));
      place.Transient = true;
      platform::RemoveTree(DescriptionPath(place.Directory));
      break;
    case platform::ChildEnd::Ended:
    case platform::ChildEnd::NotStarted:
      break;
  }
  return status;
}
}  // namespace

std::string ArchivePath(const std::string& searchMask, const std::string& name, const std::string& runDirectory) {
  std::string directory = DirectoryPart(searchMask);
  if (directory[0] == '/') return directory + name;
  if (directory.compare(0, 2, kCurrentDirectoryPrefix) == 0) directory.erase(0, 2);
  return runDirectory + "/" + directory + name;
}

bool RunStages(const std::string& archivePath, const std::string& archiveExt, const StageServices& services,
               ArchiverCounts& counts) {
  const std::string type = platform::UpperCase(archiveExt);
  const bool isExe = type == "EXE";
  const state::ArchiverProgramsRecord& programs = state::ArchiverPrograms;
  // The member names every archiver is given, after the switches and the archive.
  Arguments members = {DescriptionFileName};
  if (state::Settings.MoreDesc == 'Y') members.push_back(kAnsiDescriptionName);
  const auto call = [&](Arguments arguments) {
    arguments.insert(arguments.end(), members.begin(), members.end());
    return arguments;
  };

  if (type == "ARJ" || type == "SDN" || isExe) {
    Arguments arj(std::begin(kArjSwitches), std::end(kArjSwitches));
    arj.push_back(archivePath);
    if (RunStage(counts.Arj, programs.Arj, call(arj), isExe, services)) return true;
    if (type == "ARJ") return true;
    if (type == "SDN") return false;
  }
  if (type == "LZH" || type == "LHA" || (isExe && state::Settings.LzhExe == 'Y')) {
    if (RunStage(counts.Lzh, programs.Lha, call({kLhaSwitch, archivePath}), isExe, services)) return true;
    if (!isExe) return true;
  }
  if (type == "ZIP" || isExe) {
    if (RunStage(counts.Zip, programs.Pkunzip, call({archivePath}), isExe, services)) return true;
    if (type == "ZIP") return true;
  }
  // With ALLTYPES Y: RAR, 7Z, CAB and the TARs, and an EXE that none of the
  // others took (a RAR or 7Z self-extractor). Counted under none of the three.
  const std::string name = archivePath.substr(archivePath.rfind('/') + 1);
  const bool otherType = IsOtherArchiveType(name);
  if (state::Settings.AllTypes == 'Y' && (otherType || isExe)) {
    services.RunArchiver(programs.Xdiz, call({archivePath}));
    if (services.ProbeDescriptionFile() || otherType) return true;
  }
  return false;
}

std::string UnknownCompressorMessage(const std::string& paddedName) {
  return kUnknownCompressor + ("\"" + platform::Printable(paddedName) + "\"");
}

std::string NotStartedMessage(const std::string& program, const std::string& reason) {
  return kNotStarted + platform::Printable(program) + " - " + reason;
}

bool IsNotStartedMessage(const std::string& line) { return line.compare(0, std::strlen(kNotStarted), kNotStarted) == 0; }

void RunArchiver(WorkPlace& place, const std::string& program, const Arguments& arguments) {
  const int status = RunInWorkDirectory(place, program, arguments, platform::ChildStreams::Discarded);
  for (const WriteFailureStatus& failure : kWriteFailures)
    if (status == failure.Status) platform::ReportIoFailure(failure.Errno);
}

int TimeLimitFrom(const std::string& value) {
  if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos)
    return kDefaultTimeLimit;
  const long seconds = std::stol(value);
  return seconds >= 1 && seconds <= kLongestTimeLimit ? static_cast<int>(seconds) : kDefaultTimeLimit;
}

int ArchiverTimeLimit() { return TimeLimitFrom(platform::EnvironmentValue(kTimeLimitVariable)); }

std::string DescriptionPath(const std::string& directory) {
  return directory + "/" + DescriptionFileName;
}

bool ProbeDescriptionFile(const std::string& path, platform::TextFile& description) {
  if (!description.TryOpenRegular(path, platform::TextFile::Links::Refuse)) {
    platform::RemoveTree(path);
    return false;
  }
  if (platform::FileSize(path) != 0) return true;
  description.Close();
  platform::Delete(path);
  return true;
}

void RemoveDescriptionFile(WorkPlace& place) {
  const std::string path = DescriptionPath(place.Directory);
  if (platform::TryDelete(path)) return;
  RunInWorkDirectory(place, state::ArchiverPrograms.Attrib, {kAttribSwitch, DescriptionFileName},
                     platform::ChildStreams::Terminal);
  platform::Delete(path);
}

}  // namespace harvest
