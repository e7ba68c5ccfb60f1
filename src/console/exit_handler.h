#pragma once
#include <string>
#include <vector>

namespace console {

// How the program ends: the process exit status, as the help screen lists it.
enum class ExitCode {
  Ok = 0,
  HelpDisplayed = 1,
  NoArchiver = 2,
  BadFirstParameter = 2,  // also a configuration file that cannot be opened
  InvalidConfiguration = 3,
  CatalogueNotCreatable = 4,
  TooManyFiles = 5,
  RunLogNotOpenable = 6,
  NothingCatalogued = 7,
  Interrupted = 255,  // every unplanned end
};

// Signal: SIGTERM or SIGHUP (SIGINT is CtrlBreak), with the signal as code.
enum class TerminationCause { CtrlBreak, Signal, IoError, RuntimeError };

// Codes that come with RuntimeError.
constexpr int kOutOfMemoryCode = 203;
constexpr int kFatalErrorCode = 255;

// Arms the handler: failed checked operations, break requests, exhausted memory
// and std::terminate reach ExitHandler from now on.
void ArmExitHandler();
void DisarmExitHandler();

// Ends a running archiver, shows the interrupt box, logs the cause, closes and
// erases what the run was generating (the last good list stays as it was) and
// ends the process with ExitCode::Interrupted.
[[noreturn]] void ExitHandler(TerminationCause cause, int code = 0);

// A planned end: disarms the exit handler, erases the run's work files (a list
// not yet complete, the work directory) and ends with the code.
[[noreturn]] void PlannedExit(ExitCode code);

// A phase that cannot go on: the screen lines on a cleared screen from row 1
// (none: the screen is left as it is), the log lines as given, the run log
// closed (when open), then PlannedExit.
[[noreturn]] void Halt(ExitCode code, const std::vector<std::string>& screenLines,
                       const std::vector<std::string>& logLines);

}  // namespace console
