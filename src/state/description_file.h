#pragma once
#include "platform/text_file.h"

namespace state {

// "file_id.diz", as an archiver leaves it in its work directory (state::
// ArchiverWork). Opened, read, closed and deleted by the harvest; closed by the
// exit handler.
extern const char* const DescriptionFileName;
extern platform::TextFile DescriptionFile;

}  // namespace state
