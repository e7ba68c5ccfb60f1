#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace harvest {

// What one archive adds to state::ZipCount, ArjCount and LzhCount; the main
// thread adds it when it commits the archive.
struct ArchiverCounts {
  uint16_t Zip = 0;
  uint16_t Arj = 0;
  uint16_t Lzh = 0;
};

// Runs an archiver with its output discarded; an empty path runs nothing.
void RunArchiver(const std::string& program, const std::string& commandLine);

// True when the file_id.diz at `path` can be opened; an empty one is deleted
// first.
bool ProbeDescriptionFile(const std::string& path);

// Deletes the file_id.diz at `path`, running "attrib -r" on it when the first
// delete fails; a second failure is an I/O error.
void RemoveDescriptionFile(const std::string& path);

// The stages for one file: the archivers that fit its type, in the order arj,
// lha, pkunzip, until one leaves file_id.diz, with the archiver run and the
// probe given by the caller; each counted in `counts` by the counting rules.
// True when a stage ended the operation, false when the file needs the
// "unknow compressor" line.
struct StageServices {
  std::function<void(const std::string& program, const std::string& commandLine)> RunArchiver;
  std::function<bool()> ProbeDescriptionFile;
};
bool RunStages(const std::string& searchMask, const std::string& paddedName, const std::string& archiveExt,
               const StageServices& services, ArchiverCounts& counts);

// The log text for a file that no archiver took.
std::string UnknownCompressorMessage(const std::string& paddedName);

}  // namespace harvest
