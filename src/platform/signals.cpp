#include "platform/signals.h"

#include <csignal>

#include "platform/failure.h"

namespace platform {

namespace {
extern "C" void OnBreakSignal(int) { RequestBreak(); }

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}
}  // namespace

void InstallBreakSignals() {
  Handle(SIGINT, OnBreakSignal);
  Handle(SIGTERM, OnBreakSignal);
  Handle(SIGHUP, OnBreakSignal);
  Handle(SIGPIPE, SIG_IGN);
}

void IgnoreInterruptForChild() { Handle(SIGINT, SIG_IGN); }
void RestoreInterruptAfterChild() { Handle(SIGINT, OnBreakSignal); }

}  // namespace platform
