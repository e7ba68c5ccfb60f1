// The files a stand-in makes in its current directory: ./file_id.diz, and the
// temporary names it uses on the way, which are removed again on every end
// (a signal included).
#pragma once

#include <string>

namespace standin {

// The name of arj's link to the archive, unique to this process: ./.arjPID.arj.
const char* TemporaryArjLink();

// Removes the temporary names on SIGHUP, SIGINT and SIGTERM before ending.
void RemoveTemporariesOnSignals();

// Leaves `data` as ./file_id.diz: written straight into a new file when there
// is none, else through the temporary name renamed over it, so that an
// existing file (read-only or not) is replaced and a link of that name is
// replaced, never written through. A directory of that name is left alone.
// 0, or the errno of what failed, when nothing could be written (nothing is
// left behind then; EISDIR for the directory).
int WriteDescription(const std::string& data);

// Removes the temporary names that exist.
void RemoveTemporaries();

}  // namespace standin
