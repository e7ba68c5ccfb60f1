#pragma once
#include <string>

namespace platform {

// Ctrl-C (SIGINT), SIGTERM and SIGHUP only set the break request (and wake the
// main thread's wait for the workers); SIGPIPE and SIGXFSZ are ignored so that a closed output or
// a file size limit becomes a failed write. SIGINT and SIGHUP stay ignored when
// they were at start (a background job, nohup).
void InstallBreakSignals();

// Whether this program handles SIGINT (false when it was ignored at start).
bool InterruptHandled();

// The read end of a pipe that gets a byte whenever a break signal arrives, so
// that a wait can react to it; set up on first use.
int WakeDescriptor();
// Empties that pipe.
void DrainWakes();

// Sets the break request and writes to that pipe, so that the main thread's
// wait acts on it at once; safe in a signal handler and in any thread.
void RaiseBreak(int signal);

// "SIGTERM", "SIGHUP", ...; the number for any other.
std::string SignalName(int signal);

}  // namespace platform
