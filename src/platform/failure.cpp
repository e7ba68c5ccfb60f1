#include "platform/failure.h"

#include <csignal>

namespace platform {

namespace {
IoFailureHook ioFailureHook = nullptr;
BreakHook breakHook = nullptr;
volatile std::sig_atomic_t breakRequest = 0;  // the signal, 0 when none
}  // namespace

void SetIoFailureHook(IoFailureHook hook) { ioFailureHook = hook; }
void SetBreakHook(BreakHook hook) { breakHook = hook; }

void ReportIoFailure(int err) {
  if (err < 0) err = 0;
  if (err > 255) err = 255;
  if (ioFailureHook) ioFailureHook(err);
}

void RequestBreak(int signal) { breakRequest = signal; }

bool BreakPending() { return breakRequest != 0; }

void CheckBreak() {
  const int signal = breakRequest;
  if (!signal) return;
  breakRequest = 0;
  if (breakHook) breakHook(signal);
}

}  // namespace platform
