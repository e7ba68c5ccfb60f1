#pragma once
#include <string>

namespace harvest {

// Everything beside the file itself that decides what the archivers give for
// it, one line each: Tarvell's version and program, every archiver found and
// every real tool the stand-ins may fall back on (path and stamp), PATH and
// the environment the archivers read, the user, the kernel, and the settings
// that change an outcome. A cache holds only where this text is the same.
std::string CacheContext();

}  // namespace harvest
