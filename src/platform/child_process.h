#pragma once
#include <string>
#include <vector>

namespace platform {

// Where a child program's standard streams go.
enum class ChildStreams {
  Discarded,  // stdin from /dev/null, stdout and stderr to /dev/null
  Terminal,   // the program's own streams
};

// One program to run: its path (argv[0]) and arguments, given word by word and
// handed over unchanged (no shell, no splitting).
struct ProgramCall {
  std::string Program;
  std::vector<std::string> Arguments;
  ChildStreams Streams = ChildStreams::Discarded;
  std::string Directory;     // the child's current directory; empty: this program's
  int TimeLimitSeconds = 0;  // 0: no limit
};

// A child that runs: its process group (the child leads a group of its own);
// 0 when none runs.
struct RunningChild {
  int Group = 0;
};

enum class ChildEnd {
  Ended,       // it ended by itself (its exit code is not looked at)
  NotStarted,  // an empty path, or a program that cannot be started (also when
               // its streams, signals or directory cannot be set up)
  TimedOut,    // it outran the time limit and was ended with EndChild
};

// Runs the program in a process group of its own, recorded in `running` while it
// runs, and waits for it. A break request (SIGINT, SIGTERM, SIGHUP) that comes
// meanwhile goes to the break hook at once, which is expected to end the child
// with EndChild; a child killed by SIGINT counts as such a request too. The child
// gets SIGINT, SIGPIPE and SIGXFSZ in their default state (SIGINT only when this
// program handles it; else it stays ignored).
ChildEnd RunProgram(const ProgramCall& call, RunningChild& running);

// Ends the child's whole process group: SIGTERM, then SIGKILL for whatever is
// left after a grace of about a second. The child is reaped and `running`
// emptied; nothing happens when none runs.
void EndChild(RunningChild& running);

}  // namespace platform
