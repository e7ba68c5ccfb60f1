#include "platform/failure.h"

#include <csignal>

namespace platform {

namespace {
IoFailureHook ioFailureHook = nullptr;
BreakHook breakHook = nullptr;
volatile std::sig_atomic_t breakRequest = 0;
thread_local IoFailureCapture* capture = nullptr;
}  // namespace

void SetIoFailureHook(IoFailureHook hook) { ioFailureHook = hook; }
void SetBreakHook(BreakHook hook) { breakHook = hook; }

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

void RequestBreak() { breakRequest = 1; }

void CheckBreak() {
  if (!breakRequest) return;
  breakRequest = 0;
  if (breakHook) breakHook();
}

}  // namespace platform
