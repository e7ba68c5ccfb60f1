#include "harvest/archive_name.h"

#include "platform/dir_search.h"
#include "settings/settings.h"

namespace harvest {

namespace {
constexpr std::size_t kExtLength = 3;
constexpr const char* kSelectedTypes = "EXEZIPARJSDNLZH";
}  // namespace

std::string PaddedName(const std::string& name) {
  std::string padded = name;
  if (padded.size() < platform::kLongestEntryName) padded.resize(platform::kLongestEntryName, ' ');
  return padded;
}

std::string ArchiveExt(const std::string& paddedName) {
  std::size_t stop = paddedName.find('.');
  std::string ext = stop == std::string::npos ? paddedName.substr(0, kExtLength)
                                              : paddedName.substr(stop + 1, kExtLength);
  ext.resize(kExtLength, ' ');
  return ext;
}

bool IsSelected(const std::string& archiveExt, char scanExt) {
  if (scanExt != 'Y') return true;
  return std::string(kSelectedTypes).find(settings::UpperCase(archiveExt)) != std::string::npos;
}

}  // namespace harvest
