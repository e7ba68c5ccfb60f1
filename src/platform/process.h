#pragma once

namespace platform {

// Ends the process with the exit code, after the console output is flushed.
[[noreturn]] void EndProcess(int code);

}  // namespace platform
