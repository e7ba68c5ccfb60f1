#pragma once
#include <cstddef>
#include <string>

#include "state/settings.h"

namespace settings {

// Checks the switch, reads the file into Settings and validates it; returns only
// when every value is valid, otherwise halts with exit code 2 or 3.
void ReadConfiguration();

// The pieces of it that need no file.
constexpr std::size_t kConfigLineCapacity = 82;

// Applies one configuration line (as read, at most 82 characters) to settings.
// A key is the first word of its line, in any letter case; a value holding a
// control character other than a tab leaves its key not found.
void ApplyConfigurationLine(const std::string& line, state::SettingsRecord& settings);

// Once the whole file is read: the header padded to FIRSTCODE + 1 characters and
// ended by ".", the comment padded to FIRSTCODE - 32 characters, so FIRSTCODE may
// stand anywhere in the file.
void PadTextValues(state::SettingsRecord& settings);

// The number of the first validation rule that fails (1 to 11 for the eleven
// keys, then the optional ones), or 0.
int FirstFailedRule(const state::SettingsRecord& settings);
const char* ValidationMessage(int rule);

}  // namespace settings
