#pragma once

namespace settings {

// True when the command line asks for the help screen: no word at all, or a
// first word of exactly "/?".
bool WantsHelp();

// Shows the usage and the exit codes, logs "Help displayed!" and ends the run
// with exit code 1.
[[noreturn]] void ShowHelp();

}  // namespace settings
