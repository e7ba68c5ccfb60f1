#pragma once

namespace settings {

// True when the command line asks for the help screen: no word at all, or a
// first word of exactly "/?", "--help" or "-h".
bool WantsHelp();

// Shows the usage and the exit codes, logs "Help displayed!" and ends the run
// with exit code 1 (0 after "--help" or "-h").
[[noreturn]] void ShowHelp();

// True when the first word is exactly "--version".
bool WantsVersion();

// Writes "tarvell " and the version on one line and ends with exit code 0;
// called before the screen is cleared or the log is opened.
[[noreturn]] void ShowVersion();

}  // namespace settings
