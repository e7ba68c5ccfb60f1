#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace state {

// Where an entry's description came from: none (the COMMENT stands in its
// place), the archive's own file, or a description list of its directory.
enum class DescriptionSource { Comment, Archive, List };

// One entry of the list as the further outputs need it: what the list shows,
// and what it cannot show (the size in bytes, the file's own date, the area).
struct ListedEntry {
  std::string Name;         // as the list holds it (CP437), without padding
  int64_t Size = 0;         // in bytes
  uint32_t Time = 0;        // the file's own packed DOS date and time
  std::string AreaCode;     // the code of its DIR line
  std::string Description;  // the whole text (CP437), or the COMMENT's
  DescriptionSource Source = DescriptionSource::Comment;
  std::vector<std::string> Lines;  // the entry's lines as the list holds them
};

// Whether the run writes an output beside the list, and so keeps its entries:
// set by the run driver before the harvest.
extern bool KeepListedEntries;
// The entries in the order of the unsorted catalogue: appended by the harvest
// while KeepListedEntries; read by the outputs.
extern std::vector<ListedEntry> ListedEntries;
// The list's order: for each entry of the sorted list its place in
// ListedEntries. Appended by the sorted writing; read by the outputs.
extern std::vector<int32_t> ListOrder;

// A DIR line's directory, as the harvest went through it: appended by the
// harvest while KeepListedEntries; read by the outputs. The mask and the line
// are UTF-8 (as they stand when they are, else read as CP437).
struct SearchedDirectory {
  std::string SearchMask;
  std::string AreaCode;     // as the list holds it
  std::string NotSearched;  // the log line when it could not be searched; empty when it was
};
extern std::vector<SearchedDirectory> SearchedDirectories;

}  // namespace state
