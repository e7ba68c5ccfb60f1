#pragma once
// How the platform layer reports what it cannot handle itself: a failed checked
// operation and a pending break request are handed to hooks that the run driver
// installs (the exit handler). A hook that returns means "ignore it".

#include <string>

namespace platform {

using IoFailureHook = void (*)(int code);
// The signal that asked for the break (SIGINT for Ctrl-C).
using BreakHook = void (*)(int signal);

void SetIoFailureHook(IoFailureHook hook);
void SetBreakHook(BreakHook hook);

// Hands an errno value, cut to 0..255, to the I/O failure hook, or to the
// capture of the calling thread when it has one.
void ReportIoFailure(int err);

// The system's text for an errno value ("No space left on device").
std::string ErrorText(int err);

// While one lives, the failures reported in its thread are kept in it (the
// first one) instead of reaching the hook, and the failed operation returns: a
// worker thread hands them to the main thread, which ends the run in order.
class IoFailureCapture {
 public:
  IoFailureCapture();
  ~IoFailureCapture();
  IoFailureCapture(const IoFailureCapture&) = delete;
  IoFailureCapture& operator=(const IoFailureCapture&) = delete;

  bool Failed() const { return code_ >= 0; }
  int Code() const { return code_; }  // -1 while none failed

 private:
  friend void ReportIoFailure(int err);
  int code_ = -1;
  IoFailureCapture* outer_;
};

// Only sets the request, with the signal; safe in a signal handler and in any
// thread (platform::RaiseBreak also wakes the main thread's wait).
void RequestBreak(int signal);
// A pending request is cleared and handed to the break hook.
void CheckBreak();

}  // namespace platform
