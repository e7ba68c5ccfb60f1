#pragma once

namespace platform {

// Ctrl-C (SIGINT), SIGTERM and SIGHUP only set the break request; SIGPIPE is
// ignored so that a closed output becomes a failed write. SIGINT and SIGHUP stay
// ignored when they were at start (a background job, nohup).
void InstallBreakSignals();

// Whether this program handles SIGINT (false when it was ignored at start).
bool InterruptHandled();

// While a child program runs the break key belongs to it: SIGINT is ignored
// around the run. SIGTERM and SIGHUP still set the request.
void IgnoreInterruptForChild();
void RestoreInterruptAfterChild();

}  // namespace platform
