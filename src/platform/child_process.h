#pragma once
#include <string>
#include <vector>

namespace platform {

// Where a child program's standard streams go.
enum class ChildStreams {
  Discarded,  // stdin from /dev/null, stdout and stderr to /dev/null
  Terminal,   // the program's own streams
};

// Runs the program at `path` and waits for it to end. Its arguments are the
// command line split at runs of blanks, after the program path as argv[0]; no
// shell is involved. SIGINT is ignored here while the child runs, and the child
// gets it in its default state, so the break key belongs to the child. An empty
// path, a program that cannot be started (also when its streams or signals
// cannot be set up: it is then not started at all) and the exit code are all
// ignored.
void RunProgram(const std::string& path, const std::string& commandLine, ChildStreams streams);

// The words of a command line: the runs of characters between blanks.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace platform
