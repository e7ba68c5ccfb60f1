#pragma once
#include <functional>
#include <string>
#include <vector>

namespace harvest {

// Runs the archivers that fit the file's type, in the order arj, lha, pkunzip,
// until one leaves file_id.diz; moves state::ZipCount, ArjCount or LzhCount and
// logs "unknow compressor for file " when no archiver took the file. `name` is
// the name as stored. On return file_id.diz is either in the work directory and
// not empty, or not there.
void ExtractDescription(const std::string& searchMask, const std::string& name, const std::string& archiveExt);

// The archive as the archivers get it: the mask's directory part (taken from
// `runDirectory` when it is relative) and the name, one full path.
std::string ArchivePath(const std::string& searchMask, const std::string& name, const std::string& runDirectory);

// Runs an archiver in the work directory with its output discarded, ending it
// past the time limit (logged, and whatever it left there is removed); an empty
// path runs nothing.
void RunArchiver(const std::string& program, const std::vector<std::string>& arguments);

// The time limit of one archiver run in seconds: the whole number of seconds in
// `value` (TARVELL_ARCHIVER_TIMEOUT) when it is one from 1 on, else 60.
int TimeLimitFrom(const std::string& value);

// file_id.diz in the work directory (in the current directory when there is none).
std::string DescriptionPath();

// True when file_id.diz is a regular file that can be opened, a symbolic link
// not followed; an empty one is deleted first. Anything else of that name (a
// link, a FIFO, a directory) is no description and is removed.
bool ProbeDescriptionFile();

// Deletes file_id.diz, running "attrib -r" on it when the first delete fails; a
// second failure is an I/O error.
void RemoveDescriptionFile();

// The stages of ExtractDescription with the archiver run and the probe given
// by the caller. True when a stage ended the operation, false when the file
// needs the "unknow compressor" line.
struct StageServices {
  std::function<void(const std::string& program, const std::vector<std::string>& arguments)> RunArchiver;
  std::function<bool()> ProbeDescriptionFile;
};
bool RunStages(const std::string& archivePath, const std::string& archiveExt, const StageServices& services);

// The log text for a file that no archiver took.
std::string UnknownCompressorMessage(const std::string& paddedName);

}  // namespace harvest
