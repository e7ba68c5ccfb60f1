#pragma once
#include "platform/text_file.h"

namespace state {

// The catalogue named by Settings.OutputFile. Created by the run driver, written
// by the harvest, read by index building, rewritten by the sorted writing,
// closed by the run driver or the exit handler.
extern platform::TextFile CatalogueFile;
// Whether this run has created the catalogue: set by the run driver; read by
// the exit handler, which then erases it.
extern bool CatalogueCreated;

}  // namespace state
