/*
 * Sorts file names by type and decides which of them can stand in the list. ArchiveExt takes the
 * type from the name that PaddedName has filled up, and IsSelected compares it with the handled
 * types. IsOtherArchiveType works on the plain name instead, since it also needs what follows the
 * second full stop from the end. ListedName is independent of the types and gives the bytes that
 * the list will hold.
 */
#include "harvest/archive_name.h"

#include "harvest/code_page.h"
#include "platform/dir_search.h"
#include "platform/short_text.h"

namespace harvest {

namespace {
constexpr std::size_t kExtLength = 3;
const char* const kSelectedTypes[] = {"EXE", "ZIP", "ARJ", "SDN", "LZH", "LHA"};
const char* const kOtherTypes[] = {"RAR", "7Z", "CAB", "TAR", "TGZ", "TBZ", "TBZ2", "TXZ", "TZST"};
const char* const kOtherTwoPartTypes[] = {"TAR.GZ", "TAR.BZ2", "TAR.XZ", "TAR.ZST"};

// What follows the `stops`-th full stop from the end, in capitals; empty when
// the name has fewer.
std::string TypeAfterStop(const std::string& name, int stops) {
  // For "A.TAR.GZ" and two stops, at goes from 5 to 1 and the result is "TAR.GZ".
  std::size_t at = std::string::npos;
  for (int i = 0; i < stops; ++i) {
    // With a full stop at 0, at - 1 would wrap round to npos and the search would start from the
    // end again.
    if (at == 0) return std::string();
    at = name.rfind('.', at == std::string::npos ? at : at - 1);
    if (at == std::string::npos) return std::string();
  }
  return platform::UpperCase(name.substr(at + 1));
}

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
  // "README" has the type "REA".
  if (stop == std::string::npos) return platform::Padded(paddedName.substr(0, kExtLength), kExtLength);
  std::string ext = paddedName.substr(stop + 1);
  // Takes the padding off, so that "7Z" and its blanks become "7Z". When there are only blanks,
  // npos + 1 is 0 and the whole text goes: "GAME." ends up with a type of three blanks.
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

bool IsOtherArchiveType(const std::string& name) {
  const std::string type = TypeAfterStop(name, 1);
  for (const char* other : kOtherTypes)
    if (type == other) return true;
  const std::string twoPart = TypeAfterStop(name, 2);
  for (const char* other : kOtherTwoPartTypes)
    if (twoPart == other) return true;
  return false;
}

NameFitness ListedName(const std::string& name, std::string& listed) {
  // Set for an unfit name too, so callers may use it as the list's form only when Fit is returned.
  listed = name;
  if (name.empty() || name[0] == ' ' || HoldsControlCharacter(name)) return NameFitness::Unfit;
  // Bytes that are not UTF-8 are CP437 already, as in a DOS-made area.
  if (HoldsNonAscii(name) && IsValidUtf8(name) && !Utf8ToCp437Exactly(name, listed)) return NameFitness::Unfit;
  if (HoldsControlCharacter(listed)) return NameFitness::Unfit;  // a control picture such as U+263A
  return NameFitness::Fit;
}

}  // namespace harvest
