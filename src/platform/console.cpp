#include "platform/console.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "platform/environment.h"
#include "platform/failure.h"
#include "platform/write_all.h"

namespace platform {

namespace {
bool live = false;
bool colours = false;
std::string pending;
bool textPending = false;  // text was written since the last flush

// SGR foreground codes for the DOS colours 0..15.
constexpr int kSgrColour[16] = {30, 34, 32, 36, 31, 35, 33, 37,
                                90, 94, 92, 96, 91, 95, 93, 97};

void Emit(const std::string& bytes) { pending += bytes; }

void EmitText(const std::string& bytes) {
  pending += bytes;
  textPending = true;
}
}  // namespace

void StartConsole() {
  // A standard descriptor the program was started without is opened on the null
  // device, so that no file the run opens later takes its number and the screen
  // text with it.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  // A terminal that declares itself dumb cannot follow cursor moves or colours.
  live = ::isatty(STDOUT_FILENO) == 1 && EnvironmentValue("TERM") != "dumb";
  colours = live && EnvironmentValue("NO_COLOR").empty();
}

void FlushConsole() {
  int err = WriteAll(STDOUT_FILENO, pending.data(), pending.size());
  pending.clear();
  if (err != 0) ReportIoFailure(err);
  if (!textPending) return;
  textPending = false;
  CheckBreak();
}

void ClearScreen() {
  if (live) Emit("\x1b[2J\x1b[H");
}

void MoveCursor(int column, int row) {
  if (live) Emit("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void ClearToEndOfRow() {
  if (live) Emit("\x1b[K");
}

void SetColour(int colour) {
  if (colours && colour >= 0 && colour < 16) Emit("\x1b[" + std::to_string(kSgrColour[colour]) + "m");
}

void RestoreColour() {
  if (colours) Emit("\x1b[39m");
}

void WriteText(const std::string& text) { EmitText(text); }

void WriteLiveText(const std::string& text) { EmitText(live ? text : std::string()); }

void WriteLineEnd() { EmitText(live ? "\r\n" : "\n"); }

void Bell() { EmitText(live ? "\a" : ""); }

void Pause(int milliseconds) {
  FlushConsole();
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
