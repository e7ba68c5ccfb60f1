/*
 * Holds the shared settings record and an upper-casing that changes only ASCII a to z.
 */
#include "settings/settings.h"

namespace settings {

SettingsRecord Settings;

std::string UpperCase(const std::string& text) {
  std::string upper = text;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace settings
