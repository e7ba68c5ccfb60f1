#pragma once
// How the platform layer reports what it cannot handle itself: a failed checked
// operation and a pending break request are handed to hooks that the run driver
// installs (the exit handler). A hook that returns means "ignore it".

namespace platform {

using IoFailureHook = void (*)(int code);
// The signal that asked for the break (SIGINT for Ctrl-C).
using BreakHook = void (*)(int signal);

void SetIoFailureHook(IoFailureHook hook);
void SetBreakHook(BreakHook hook);

// Hands an errno value, cut to 0..255, to the I/O failure hook.
void ReportIoFailure(int err);

// Called from signal handlers: only sets the request, with the signal.
void RequestBreak(int signal);
// True when a request waits.
bool BreakPending();
// A pending request is cleared and handed to the break hook.
void CheckBreak();

}  // namespace platform
