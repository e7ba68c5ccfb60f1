#pragma once
#include <cstddef>
#include <mutex>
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

enum class ChildEnd {
  Ended,        // it ended (its exit status, when it exited, given to the caller that asks)
  NotStarted,   // an empty path, or the children were ended
  StartFailed,  // the program could not be started (also when its streams,
                // signals or directory could not be set up); errno tells why
  TimedOut,     // it outran the time limit and its group was ended
};

struct ServerChild;

// The children that run, one slot for each thread that runs them: their
// process groups (each child leads a group of its own). The threads that start
// and reap them record them here; any thread can end them all at once.
class RunningChildren {
 public:
  explicit RunningChildren(std::size_t slots = 1) : groups_(slots, 0), servers_(slots, false) {}
  RunningChildren(const RunningChildren&) = delete;
  RunningChildren& operator=(const RunningChildren&) = delete;

  // So many slots, none running, children allowed to start again.
  void Reset(std::size_t slots);
  bool NoneRunning();

  // Ends every child's whole process group: SIGTERM, then SIGKILL for whatever
  // is left after a grace of about a second, and lets no child start from now
  // on. A child is reaped by the thread that waits for it; a server, which
  // nobody waits for, is reaped here.
  void EndAll();

 private:
  friend ChildEnd RunProgram(const ProgramCall& call, RunningChildren& running, std::size_t slot, int* exitStatus);
  friend bool StartServer(const ProgramCall& call, RunningChildren& running, std::size_t slot,
                          ServerChild& server);
  friend void EndServer(ServerChild& server, RunningChildren& running, std::size_t slot);
  void ReapServers();  // with the mutex held
  std::mutex mutex_;
  std::vector<int> groups_;    // 0: none runs in that slot
  std::vector<bool> servers_;  // the slot's child is a server
  bool ended_ = false;
};

// Runs the program in a process group of its own, recorded in its slot of
// `running` while it runs, and waits for it, in any thread. Past the time limit
// its whole group is ended as EndAll does it. The wait does not act on a break
// request: the main thread does. A child killed by SIGINT is such a request
// (the Ctrl-C was meant for the run). The child gets SIGINT, SIGPIPE and
// SIGXFSZ in their default state (SIGINT only when this program handles it;
// else it stays ignored). `exitStatus`, when given, gets the status the child
// exited with, or -1 when it did not end by exiting.
ChildEnd RunProgram(const ProgramCall& call, RunningChildren& running, std::size_t slot = 0,
                    int* exitStatus = nullptr);

// A long-lived child that answers requests on a stream socket: its standard
// input is one end of a socket pair, `Channel` (non-blocking) the other.
struct ServerChild {
  int Pid = 0;  // 0: none
  int Channel = -1;
};

// Starts the program as RunProgram does (a process group of its own, recorded
// in its slot of `running`, the signals as there), with the socket as its
// standard input, standard output and error on /dev/null; it does not wait.
// False when it cannot be started (also after EndAll).
bool StartServer(const ProgramCall& call, RunningChildren& running, std::size_t slot, ServerChild& server);

// Ends the server at once (SIGKILL to its group), reaps it and closes the
// channel; nothing when it is not running. Only the thread that started it
// ends it.
void EndServer(ServerChild& server, RunningChildren& running, std::size_t slot);

}  // namespace platform
