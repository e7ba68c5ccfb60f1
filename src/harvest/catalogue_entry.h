#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dir_search.h"
#include "state/listed_entries.h"

namespace harvest {

// Appends the entry of one file to CatalogueFile under its listed name, without
// description: the entry line ends with Settings.Comment and
// Settings.UnknownCode. While state::KeepListedEntries the entry is also kept,
// with the code of its DIR line, for the outputs beside the list.
void WriteCatalogueEntry(const platform::DirectoryEntry& entry, const std::string& listedName,
                         const std::string& dirCode);
// The same with the description text gathered for the file, and where it came from.
void WriteCatalogueEntry(const platform::DirectoryEntry& entry, const std::string& listedName,
                         const std::string& dirCode, const std::string& descriptionText,
                         state::DescriptionSource source);

// The pure pieces of an entry. `firstCode` is Settings.FirstCode, the first
// column of the three-character code; the entry line holds firstCode - 35
// description characters and a continuation line firstCode - 4. An empty
// `archiveDate` means the archive date is not written.

// The date half of a packed DOS time as month-day-year ("E") or day-month-year
// ("F"), two digits each, taken without validation.
std::string FileDateText(uint32_t time, char dateForm);

// "(Archive date " + date + ")", and the line of its own that carries it.
std::string ArchiveDateNote(const std::string& archiveDate);
std::string ArchiveDateLine(const std::string& archiveDate, int firstCode);

// The size column's text: the size in bytes while it has at most 10 digits,
// otherwise the size in units of 1024 bytes, rounded up, with the unit's letter
// (K, M, G or T) of the first unit that fits in 10 characters.
std::string SizeText(int64_t size);

// Name, size right-aligned in 9 columns, two blanks (one after a size of 10
// characters), entry date: the first 31 columns of every entry line. A name
// longer than its 12 columns leaves them blank: it stands on its long-name line.
std::string EntryStart(const std::string& paddedName, int64_t size, const std::string& entryDate);

// A name longer than the 12-character name column goes, whole, on a line of its
// own right above the entry line: the long-name line. It is never cut, so it may
// be longer than the other lines.
bool NeedsLongNameLine(const std::string& paddedName);

// The lines of an entry without description.
std::vector<std::string> EntryWithoutDescription(const std::string& entryStart, const std::string& comment,
                                                 const std::string& unknownCode, int firstCode,
                                                 const std::string& archiveDate);

// The lines of an entry with description: the entry line, the word-wrapped
// continuation lines and the archive date where it goes.
std::vector<std::string> WrapDescription(const std::string& entryStart, const std::string& descriptionText,
                                         const std::string& dirCode, int firstCode,
                                         const std::string& archiveDate);

}  // namespace harvest
