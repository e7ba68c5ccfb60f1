#include "harvest/archive_name.h"

#include "platform/dir_search.h"
#include "platform/short_text.h"

namespace harvest {

namespace {
constexpr std::size_t kExtLength = 3;
constexpr const char* kSelectedTypes = "EXEZIPARJSDNLZH";
}  // namespace

std::string PaddedName(const std::string& name) {
  return platform::Padded(name, static_cast<long>(platform::kLongestEntryName));
}

std::string ArchiveExt(const std::string& paddedName) {
  std::size_t stop = paddedName.find('.');
  return platform::Padded(stop == std::string::npos ? paddedName.substr(0, kExtLength)
                                                     : paddedName.substr(stop + 1, kExtLength),
                          kExtLength);
}

bool IsSelected(const std::string& archiveExt, char scanExt) {
  if (scanExt != 'Y') return true;
  return std::string(kSelectedTypes).find(platform::UpperCase(archiveExt)) != std::string::npos;
}

}  // namespace harvest
