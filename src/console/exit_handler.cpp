#include "console/exit_handler.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "catalogue/entry_index.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "harvest/description_file.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "run/run_state.h"
#include "settings/configuration.h"

namespace console {

namespace {
bool armed = false;
constexpr int kExitUnplanned = 255;

constexpr int kBoxColumn = 12;
constexpr int kBoxFirstRow = 8;
constexpr int kCauseColumn = 50;
constexpr int kCauseRow = 12;
constexpr int kFinalRow = 20;

// Ten lines of 58 characters; the frame in UTF-8.
static_assert(sizeof(TARVELL_VERSION) == sizeof("1.01"), "the interrupt box has room for a version of 4 characters");
const char* const kInterruptBox[] = {
    "╔════════════════════════════════════════════════════════╗",
    "║    Tarvell v" TARVELL_VERSION "             interrupt box             ║",
    "╠════════════════════════════════════════════════════════╣",
    "║                                                        ║",
    "║ The program has been interrupted by                    ║",
    "║                                                        ║",
    "║ All the generated files except \"Tarvell.Log\" will be   ║",
    "║ removed from the disk to avoid storing bad files on it.║",
    "║                                                        ║",
    "╚════════════════════════════════════════════════════════╝",
};

std::string CauseText(TerminationCause cause, int code) {
  switch (cause) {
    case TerminationCause::CtrlBreak: return "Ctrl-Break";
    case TerminationCause::IoError: return "I/O Error " + std::to_string(code);
    case TerminationCause::RuntimeError: return "Runtime Error " + std::to_string(code);
  }
  return std::string();
}

const char* CauseLogLine(TerminationCause cause) {
  switch (cause) {
    case TerminationCause::CtrlBreak: return "Program halted by operator with \"Ctrl-Break\"";
    case TerminationCause::IoError: return "Program halted by I/O error";
    case TerminationCause::RuntimeError: return "Program halted by Runtime error";
  }
  return "";
}

void OnIoFailure(int code) {
  if (armed) ExitHandler(TerminationCause::IoError, code);
}

void OnBreak() {
  if (armed) ExitHandler(TerminationCause::CtrlBreak);
}

void OnOutOfMemory() { ExitHandler(TerminationCause::RuntimeError, kOutOfMemoryCode); }

void OnTerminate() { ExitHandler(TerminationCause::RuntimeError, kFatalErrorCode); }
}  // namespace

void ArmExitHandler() {
  armed = true;
  platform::SetIoFailureHook(OnIoFailure);
  platform::SetBreakHook(OnBreak);
  platform::InstallBreakSignals();
  std::set_new_handler(OnOutOfMemory);
  std::set_terminate(OnTerminate);
}

void DisarmExitHandler() { armed = false; }

void ExitHandler(TerminationCause cause, int code) {
  if (!armed) platform::EndProcess(kExitUnplanned);
  armed = false;

  platform::SetColour(kWhite);
  platform::ClearScreen();
  platform::Bell();
  int row = kBoxFirstRow;
  for (const char* line : kInterruptBox) {
    platform::MoveCursor(kBoxColumn, row++);
    WriteScreenLine(line);
  }
  platform::MoveCursor(kCauseColumn, kCauseRow);
  platform::WriteText(CauseText(cause, code));
  platform::MoveCursor(1, kFinalRow);

  WriteTimed(CauseLogLine(cause));
  platform::RestoreColour();

  RunLog.TryClose();
  harvest::DescriptionFile.TryClose();
  settings::ConfigFile.TryClose();
  run::CatalogueFile.TryClose();
  catalogue::TryCloseLineStore();

  // Only files are erased: a catalogue named /dev/null stays a device.
  if (run::CatalogueNamed) platform::TryDeleteFile(settings::Settings.OutputFile);
  if (catalogue::LineStoreNamed) platform::TryDeleteFile(catalogue::LineStoreName);

  catalogue::ReleaseHeldEntries();
  platform::EndProcess(kExitUnplanned);
}

}  // namespace console
