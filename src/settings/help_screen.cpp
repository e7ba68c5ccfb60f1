#include "settings/help_screen.h"

#include <string>

#include "catalogue/entry_index.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "run/run_driver.h"

namespace settings {

namespace {
constexpr const char* kHelpSwitch = "/?";
// The Unix spellings: asked for on purpose, so the help ends with exit code 0.
constexpr const char* kHelpOptions[] = {"--help", "-h"};
constexpr const char* kVersionOption = "--version";
constexpr const char* kVersionText = "tarvell " TARVELL_VERSION;
constexpr int kExitHelp = 1;
constexpr int kExitHelpAsked = 0;
constexpr int kExitVersion = 0;

bool IsHelpOption(const std::string& word) {
  for (const char* option : kHelpOptions)
    if (word == option) return true;
  return false;
}
}  // namespace

bool WantsHelp() {
  std::string first = platform::FirstParam();
  return platform::ParamCount() == 0 || first == kHelpSwitch || IsHelpOption(first);
}

bool WantsVersion() { return platform::FirstParam() == kVersionOption; }

void ShowVersion() {
  platform::WriteText(kVersionText);
  platform::WriteLineEnd();
  run::PlannedExit(kExitVersion);
}

void ShowHelp() {
  using console::WriteScreenLine;
  console::ClearScreen();
  platform::SetColour(console::kLightGreen);
  WriteScreenLine("");
  WriteScreenLine(console::VersionBanner);
  WriteScreenLine("");
  platform::SetColour(console::kLightBlue);
  WriteScreenLine("");
  WriteScreenLine("Usage : Tarvell {/?} | {/CFG=[Path]Config_filename}");
  WriteScreenLine("");
  WriteScreenLine("/?                  : this help screen");
  WriteScreenLine("/CFG=config_filename: name of config file with his path if needed (no default)");
  WriteScreenLine("");
  WriteScreenLine("Errorlevels: 0 = Ok  /  1 = help displayed");
  WriteScreenLine("             2 = no archiver program found in the Dos path");
  WriteScreenLine("             3 = no config file / parameter not found or invalid in config file");
  WriteScreenLine("             4 = impossible to create output file");
  WriteScreenLine("             5 = too many files (max is " + std::to_string(catalogue::kEntryIndexSize) + ")");
  WriteScreenLine("             6 = unable to create or open Tarvell.log");
  WriteScreenLine("             7 = no file found or no \"DIR =\" in cfg_file");
  WriteScreenLine("           255 = program halted by operator with \"Ctrl-Break\"");
  WriteScreenLine("");
  platform::SetColour(console::kWhite);
  console::WriteStamped("Help displayed!");
  console::CloseRunLog();
  run::PlannedExit(IsHelpOption(platform::FirstParam()) ? kExitHelpAsked : kExitHelp);
}

}  // namespace settings
