#pragma once
#include <array>
#include <string>

#include "platform/device_output.h"

namespace state {

// A file the run writes beside the list (UTF8FILE, HTMLFILE, JSONFILE,
// NEWFILE), written like the list: under a temporary name beside the file it
// replaces, renamed over it only when the run ends with 0.
// One that is no regular file (a device, a FIFO) is written into a private
// file in the work directory and given to it at the end, as the list is.
struct OutputFileRecord {
  std::string Name;      // as the configuration names it
  std::string FileName;  // the file written: the temporary, or the private file
  std::string Target;    // what the temporary replaces; empty for a device and once replaced
  platform::DeviceOutput Device;  // Name, open, when it is no regular file
};

// The outputs, each named by its key; an empty Name: not written.
enum OutputKind { Utf8List, HtmlPage, JsonData, NewFilesList, kOutputKinds };

// Prepared by the run driver before the harvest, written by the outputs,
// replaced (or given to the device) by the run driver at the end; while a
// Target is set, PlannedExit and the exit handler erase its FileName.
extern std::array<OutputFileRecord, kOutputKinds> OutputFiles;

}  // namespace state
