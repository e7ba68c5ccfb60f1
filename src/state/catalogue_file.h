#pragma once
#include <string>

#include "platform/device_output.h"
#include "platform/text_file.h"

namespace state {

// The catalogue. Created by the run driver, written by the harvest, read by
// index building, rewritten by the sorted writing, closed by the run driver or
// the exit handler.
extern platform::TextFile CatalogueFile;
// The file the run writes the list into: a temporary file beside the list it
// replaces, or, when Settings.OutputFile is no regular file (a device, a FIFO),
// a private copy in the archivers' work directory, since the phases read the
// list back. Set by the run driver; opened by every phase under this name.
extern std::string CatalogueFileName;
// Settings.OutputFile itself when it is no regular file: opened by the run
// driver when the catalogue is created (a FIFO that nobody reads is refused
// then), and given the finished list, once, at the end. Closed otherwise.
extern platform::DeviceOutput CatalogueOutput;
// The list the temporary file replaces once it is complete: the FILE, or the
// target of the link it names. Empty when the list is written directly, and
// once it has been replaced. While it is set, PlannedExit and the exit handler
// erase CatalogueFileName.
extern std::string CatalogueTarget;

}  // namespace state
