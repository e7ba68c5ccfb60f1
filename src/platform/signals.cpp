/*
 * Records break signals and wakes a blocked wait through a pipe that the handler writes to. The
 * handler goes through RaiseBreak, which makes the request first and writes the byte second, so a
 * woken reader finds the request already made. The waiting side polls WakeDescriptor and then
 * calls DrainWakes, or old bytes would make the next poll return at once.
 */
#include "platform/signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/failure.h"

namespace platform {

namespace {
bool interruptHandled = false;
int wakePipe[2] = {-1, -1};

void Wake() {
  // The handler can run between a failed call and the interrupted code's look at errno, so write
  // must not leave its own value there.
  const int saved = errno;
  const char byte = 0;
  if (wakePipe[1] >= 0 && ::write(wakePipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}

extern "C" void OnBreakSignal(int signal) { RaiseBreak(signal); }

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
  // The pipe comes before the handlers, because Wake only writes to an existing pipe and never
  // makes one.
  WakeDescriptor();
  interruptHandled = !IgnoredAtStart(SIGINT);
  if (interruptHandled) Handle(SIGINT, OnBreakSignal);
  if (!IgnoredAtStart(SIGHUP)) Handle(SIGHUP, OnBreakSignal);
  Handle(SIGTERM, OnBreakSignal);
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGXFSZ, SIG_IGN);
}

bool InterruptHandled() { return interruptHandled; }

int WakeDescriptor() {
  // After a failure both ends are -1, so Wake and DrainWakes do nothing and the next call tries
  // again.
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
  return wakePipe[0];
}

void DrainWakes() {
  char bytes[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

void RaiseBreak(int signal) {
  RequestBreak(signal);
  Wake();
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
  }
  return std::to_string(signal);
}

}  // namespace platform
