#include "platform/signals.h"

#include <csignal>

#include "platform/failure.h"

namespace platform {

namespace {
bool interruptHandled = false;

extern "C" void OnBreakSignal(int) { RequestBreak(); }

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// A signal that was ignored when the program started (a background job, nohup)
// stays ignored, as the one who started it asked.
bool IgnoredAtStart(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}
}  // namespace

void InstallBreakSignals() {
  interruptHandled = !IgnoredAtStart(SIGINT);
  if (interruptHandled) Handle(SIGINT, OnBreakSignal);
  if (!IgnoredAtStart(SIGHUP)) Handle(SIGHUP, OnBreakSignal);
  Handle(SIGTERM, OnBreakSignal);
  Handle(SIGPIPE, SIG_IGN);
}

bool InterruptHandled() { return interruptHandled; }

void IgnoreInterruptForChild() {
  if (interruptHandled) Handle(SIGINT, SIG_IGN);
}

void RestoreInterruptAfterChild() {
  if (interruptHandled) Handle(SIGINT, OnBreakSignal);
}

}  // namespace platform
