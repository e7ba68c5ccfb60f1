#pragma once
#include <string>

#include "platform/text_file.h"

namespace state {

// The configuration file named by "/CFG=". Name written by the configuration
// reader, read by the run driver; the file is read to its end and closed by the
// configuration reader, opened again by the run driver, read and closed by the
// directory walk, closed by the exit handler.
extern platform::TextFile ConfigFile;
extern std::string ConfigFileName;

}  // namespace state
