#include "harvest/archive_name.h"

#include "harvest/code_page.h"
#include "platform/dir_search.h"
#include "platform/short_text.h"

namespace harvest {

namespace {
constexpr std::size_t kExtLength = 3;
const char* const kSelectedTypes[] = {"EXE", "ZIP", "ARJ", "SDN", "LZH", "LHA"};

bool HoldsControlCharacter(const std::string& text) {
  for (char c : text)
    if (platform::IsControlCharacter(c)) return true;
  return false;
}

bool HoldsNonAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}
}  // namespace

std::string PaddedName(const std::string& name) {
  return platform::Padded(name, static_cast<long>(platform::kLongestEntryName));
}

std::string ArchiveExt(const std::string& paddedName) {
  std::size_t stop = paddedName.rfind('.');
  if (stop == std::string::npos) return platform::Padded(paddedName.substr(0, kExtLength), kExtLength);
  std::string ext = paddedName.substr(stop + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return platform::Padded(ext, kExtLength);
}

bool IsSelected(const std::string& archiveExt, char scanExt) {
  if (scanExt != 'Y') return true;
  const std::string type = platform::UpperCase(archiveExt);
  for (const char* selected : kSelectedTypes)
    if (type == selected) return true;
  return false;
}

NameFitness ListedName(const std::string& name, std::string& listed) {
  listed = name;
  if (name.empty() || name[0] == ' ' || HoldsControlCharacter(name)) return NameFitness::Unfit;
  // Bytes that are not UTF-8 are CP437 already, as in a DOS-made area.
  if (HoldsNonAscii(name) && IsValidUtf8(name) && !Utf8ToCp437Exactly(name, listed)) return NameFitness::Unfit;
  if (HoldsControlCharacter(listed)) return NameFitness::Unfit;  // a control picture such as U+263A
  return NameFitness::Fit;
}

}  // namespace harvest
