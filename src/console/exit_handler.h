#pragma once

namespace console {

enum class TerminationCause { CtrlBreak, IoError, RuntimeError };

// Codes that come with RuntimeError.
constexpr int kOutOfMemoryCode = 203;
constexpr int kFatalErrorCode = 255;

// Arms the handler: failed checked operations, break requests, exhausted memory
// and std::terminate reach ExitHandler from now on.
void ArmExitHandler();
void DisarmExitHandler();

// Shows the interrupt box, logs the cause, closes and erases what the run was
// generating and ends the process with exit code 255.
[[noreturn]] void ExitHandler(TerminationCause cause, int code = 0);

}  // namespace console
