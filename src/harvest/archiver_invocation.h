#pragma once
#include <functional>
#include <string>

namespace harvest {

// Runs the archivers that fit the file's type, in the order arj, lha, pkunzip,
// until one leaves file_id.diz; moves state::ZipCount, ArjCount or LzhCount and
// logs "unknow compressor for file " when no archiver took the file. On return
// file_id.diz is either there and not empty, or not there.
void ExtractDescription(const std::string& searchMask, const std::string& paddedName,
                        const std::string& archiveExt);

// Runs an archiver with its output discarded; an empty path runs nothing.
void RunArchiver(const std::string& program, const std::string& commandLine);

// True when file_id.diz can be opened; an empty one is deleted first.
bool ProbeDescriptionFile();

// Deletes file_id.diz, running "attrib -r" on it when the first delete fails; a
// second failure is an I/O error.
void RemoveDescriptionFile();

// The stages of ExtractDescription with the archiver run and the probe given
// by the caller. True when a stage ended the operation, false when the file
// needs the "unknow compressor" line.
struct StageServices {
  std::function<void(const std::string& program, const std::string& commandLine)> RunArchiver;
  std::function<bool()> ProbeDescriptionFile;
};
bool RunStages(const std::string& searchMask, const std::string& paddedName, const std::string& archiveExt,
               const StageServices& services);

// The log text for a file that no archiver took.
std::string UnknownCompressorMessage(const std::string& paddedName);

}  // namespace harvest
