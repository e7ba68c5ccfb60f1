#pragma once
#include <string>

namespace harvest {

// The file name completed with blanks to 12 characters.
std::string PaddedName(const std::string& name);

// The three characters after the first full stop of the padded name (completed
// with blanks when fewer follow it), or its first three when it has none. Kept
// as stored; the type tests compare it in capitals.
std::string ArchiveExt(const std::string& paddedName);

// Selection by SCANEXT: with "Y" only types found in "EXEZIPARJSDNLZH", with
// anything else every file.
bool IsSelected(const std::string& archiveExt, char scanExt);

}  // namespace harvest
