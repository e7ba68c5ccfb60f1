#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/text_file.h"

namespace harvest {

// The time limit of one archiver run in seconds when none is set.
constexpr int kDefaultTimeLimit = 60;

// Where one worker runs its archivers: its own work directory, its slot among
// the running archivers, the run's time limit for one archiver, and the log
// lines its runs give, kept for the main thread to write in the walk's order,
// and whether one of them passed the time limit or could not be started.
struct WorkPlace {
  std::string Directory;
  std::size_t Worker = 0;
  int TimeLimitSeconds = kDefaultTimeLimit;
  std::vector<std::string> LogLines;
  bool Transient = false;
};

// What one archive adds to state::ZipCount, ArjCount and LzhCount; the main
// thread adds it when it commits the archive.
struct ArchiverCounts {
  uint16_t Zip = 0;
  uint16_t Arj = 0;
  uint16_t Lzh = 0;
};

// The archive as the archivers get it: the mask's directory part (taken from
// `runDirectory` when it is relative) and the name, one full path.
std::string ArchivePath(const std::string& searchMask, const std::string& name, const std::string& runDirectory);

// Runs an archiver in the work directory with its output discarded, ending it
// past the time limit (logged, and whatever it left there is removed); an empty
// path runs nothing, one that cannot be started is logged with the reason. An
// archiver that ends with a write-failure status (it could not write
// file_id.diz: 100 no space, 101 quota, 102 I/O error) is an I/O failure with
// that errno.
void RunArchiver(WorkPlace& place, const std::string& program, const std::vector<std::string>& arguments);

// The time limit of one archiver run in seconds: the whole number of seconds in
// `value` (TARVELL_ARCHIVER_TIMEOUT) when it is one from 1 on, else 60.
int TimeLimitFrom(const std::string& value);
// The run's time limit, from TARVELL_ARCHIVER_TIMEOUT; read once for the harvest.
int ArchiverTimeLimit();

// file_id.diz in a worker's directory.
std::string DescriptionPath(const std::string& directory);

// True when the file_id.diz at `path` is a regular file that can be opened, a
// symbolic link not followed. One with text is left open in `description` for
// the reading; an empty one is deleted. Anything else of that name (a link, a
// FIFO, a directory) is no description and is removed.
bool ProbeDescriptionFile(const std::string& path, platform::TextFile& description);

// Deletes file_id.diz, running "attrib -r" on it when the first delete fails; a
// second failure is an I/O error.
void RemoveDescriptionFile(WorkPlace& place);

// The stages for one file: the archivers that fit its type, in the order arj,
// lha, pkunzip (then, with ALLTYPES Y, xdiz), until one leaves file_id.diz, with the archiver run and the
// probe given by the caller; each counted in `counts` by the counting rules.
// True when a stage ended the operation, false when the file needs the
// "unknow compressor" line.
struct StageServices {
  std::function<void(const std::string& program, const std::vector<std::string>& arguments)> RunArchiver;
  std::function<bool()> ProbeDescriptionFile;
};
bool RunStages(const std::string& archivePath, const std::string& archiveExt, const StageServices& services,
               ArchiverCounts& counts);

// The log text for a program that could not be started, with the reason. The
// run logs it once for each program and reason, where the first file met it.
std::string NotStartedMessage(const std::string& program, const std::string& reason);
bool IsNotStartedMessage(const std::string& line);

// The log text for a file that no archiver took.
std::string UnknownCompressorMessage(const std::string& paddedName);

}  // namespace harvest
