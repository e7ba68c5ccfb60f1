#pragma once
#include <map>
#include <string>
#include <vector>

namespace harvest {

// The descriptions a directory's description lists give its files: FILES.BBS
// (BBS file areas) and DESCRIPT.ION (4DOS and the file managers after it).
// Read with MOREDESC Y, once for each directory, for the files whose archive
// gives no description.
struct DescriptionList {
  std::map<std::string, std::string> ByName;  // the name in capitals: the description text
};

// The names of the lists, in the order they are read; the first description
// of a name wins.
extern const char* const kDescriptionListNames[2];

// True when `name` is one of the lists, in any letter case.
bool IsDescriptionListName(const std::string& name);

// FILES.BBS: "NAME  description", the description continued on the lines
// that follow it and begin with blanks or "|". Adds the names not yet in `list`.
void AddFilesBbs(const std::vector<std::string>& lines, DescriptionList& list);

// DESCRIPT.ION: "NAME description" or "\"LONG NAME\" description", everything
// from a Ctrl-D on (the extension data of 4DOS and its followers) dropped; a
// Ctrl-D with the byte C2 after it marks Total Commander's description of
// several lines, parted by "\n".
// Adds the names not yet in `list`.
void AddDescriptIon(const std::vector<std::string>& lines, DescriptionList& list);

// The list's description of the file `name` (any letter case); null when it
// has none.
const std::string* ListedDescription(const DescriptionList& list, const std::string& name);

// Reads the lists of `directory` (ending with "/"): each file of a list's
// name in any letter case that is a regular file, or a link to one in the same
// directory. What was read or refused is told in `logLines`.
DescriptionList ReadDescriptionLists(const std::string& directory, std::vector<std::string>& logLines);

}  // namespace harvest
