#include "settings/help_screen.h"

#include <string>

#include "console/exit_handler.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "platform/environment.h"
#include "state/entry_index.h"

namespace settings {

namespace {
constexpr const char* kHelpSwitch = "/?";
}  // namespace

bool WantsHelp() { return platform::ParamCount() == 0 || platform::FirstParam() == kHelpSwitch; }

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
      "             5 = too many files (max is " + std::to_string(state::kEntryIndexSize) + ")",
      "             6 = unable to create or open Tarvell.log",
      "             7 = no file found or no \"DIR =\" in cfg_file",
      "           255 = program halted by operator with \"Ctrl-Break\"",
      "",
  });
  console::Halt(console::ExitCode::HelpDisplayed, {}, {console::Stamped("Help displayed!")});
}

}  // namespace settings
