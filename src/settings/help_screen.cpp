/*
 * Decides from the command line whether the run ends early with the version or the help text, and
 * then ends it. The two questions change nothing; the two screens end the process through the exit
 * handler, so control does not return to the caller. Help needs the run log to be open first,
 * because it leaves a line there, while the version needs no log.
 */
#include "settings/help_screen.h"

#include <string>

#include "console/exit_handler.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "platform/environment.h"
#include "state/settings.h"

namespace settings {

namespace {
constexpr const char* kHelpSwitch = "/?";
// The Unix spellings: asked for on purpose, so the help ends with exit code 0.
constexpr const char* kHelpOptions[] = {"--help", "-h"};
constexpr const char* kVersionOption = "--version";
// Joined by literal concatenation, so the macro must expand to a quoted string.
constexpr const char* kVersionText = "tarvell " TARVELL_VERSION;
constexpr const char* kHelpLogLine = "Help displayed!";

bool IsHelpOption(const std::string& word) {
  for (const char* option : kHelpOptions)
    if (word == option) return true;
  return false;
}
}  // namespace

bool WantsHelp() {
  std::string first = platform::FirstParam();
  // The match is exact: "--HELP" is not taken as help and goes on as an ordinary first parameter,
  // which ReadConfiguration refuses.
  return platform::ParamCount() == 0 || first == kHelpSwitch || IsHelpOption(first);
}

bool WantsVersion() { return platform::FirstParam() == kVersionOption; }

void ShowVersion() {
  console::ShowPlainLine(kVersionText);
  console::PlannedExit(console::ExitCode::Ok);
}

void ShowHelp() {
  console::ShowHelpScreen({
      "",
      "Usage : Tarvell {/?} | {/CFG=[Path]Config_filename}",
      "",
      "/?                  : this help screen",
      "/CFG=config_filename: name of config file with his path if needed (no default)",
      "",
      "Errorlevels: 0 = Ok  /  1 = help displayed",
      "             2 = no archiver program found in the Dos path",
      "             3 = no config file / parameter not found or invalid in config file",
      "             4 = impossible to create output file",
      "             5 = too many files (max is " + std::to_string(state::kDefaultMaxFiles) + ")",
      "             6 = unable to create or open Tarvell.log",
      "             7 = no file found or no \"DIR =\" in cfg_file",
      "           255 = program halted by operator with \"Ctrl-Break\"",
      "",
  });
  // The word is looked at again because WantsHelp does not tell which form was used; "/?" and an
  // empty command line both end with HelpDisplayed.
  const console::ExitCode code =
      IsHelpOption(platform::FirstParam()) ? console::ExitCode::Ok : console::ExitCode::HelpDisplayed;
  // No screen lines are passed, since the help is already displayed.
  console::Halt(code, {}, {console::Stamped(kHelpLogLine)});
}

}  // namespace settings
