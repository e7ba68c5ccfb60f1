#pragma once
#include "platform/text_file.h"

namespace harvest {

// "file_id.diz" in the current directory, as an archiver leaves it.
extern const char* const DescriptionFileName;
extern platform::TextFile DescriptionFile;

}  // namespace harvest
