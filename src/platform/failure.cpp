#include "platform/failure.h"

#include <atomic>
#include <cstring>

namespace platform {

namespace {
IoFailureHook ioFailureHook = nullptr;
BreakHook breakHook = nullptr;
// The signal, 0 when none; lock-free, so a signal handler may set it, and
// atomic, so a worker thread may too.
std::atomic<int> breakRequest{0};
thread_local IoFailureCapture* capture = nullptr;
}  // namespace

void SetIoFailureHook(IoFailureHook hook) { ioFailureHook = hook; }
void SetBreakHook(BreakHook hook) { breakHook = hook; }

std::string ErrorText(int err) { return std::strerror(err); }

void ReportIoFailure(int err) {
  if (err < 0) err = 0;
  if (err > 255) err = 255;
  if (capture) {
    if (!capture->Failed()) capture->code_ = err;
    return;
  }
  if (ioFailureHook) ioFailureHook(err);
}

IoFailureCapture::IoFailureCapture() : outer_(capture) { capture = this; }
IoFailureCapture::~IoFailureCapture() { capture = outer_; }

void RequestBreak(int signal) { breakRequest = signal; }

void CheckBreak() {
  const int signal = breakRequest.exchange(0);
  if (!signal) return;
  if (breakHook) breakHook(signal);
}

}  // namespace platform
