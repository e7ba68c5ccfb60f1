#pragma once
#include <array>
#include <string>

namespace state {

// A file the run writes beside the list (UTF8FILE, HTMLFILE, JSONFILE,
// NEWFILE), written like the list: under a temporary name beside the file it
// replaces, renamed over it only when the run ends with 0.
struct OutputFileRecord {
  std::string Name;      // as the configuration names it
  std::string FileName;  // the file written: the temporary, or Name when that is no regular file
  std::string Target;    // what the temporary replaces; empty when written directly and once replaced
};

// The outputs, each named by its key; an empty Name: not written.
enum OutputKind { Utf8List, HtmlPage, JsonData, NewFilesList, kOutputKinds };

// Prepared by the run driver before the harvest, written by the outputs,
// replaced by the run driver at the end; while a Target is set, PlannedExit and
// the exit handler erase its FileName.
extern std::array<OutputFileRecord, kOutputKinds> OutputFiles;

}  // namespace state
