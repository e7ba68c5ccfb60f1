#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/temporaries.h"

namespace platform {

// Attribute bits of a directory entry, as DOS reports them.
constexpr uint8_t kReadOnlyAttribute = 1;
constexpr uint8_t kHiddenAttribute = 2;
constexpr uint8_t kVolumeLabelAttribute = 8;
constexpr uint8_t kDirectoryAttribute = 16;
constexpr uint8_t kArchiveAttribute = 32;

// The width of the list's name column (the 8.3 form), in characters of the
// list; a longer name has a line of its own.
constexpr std::size_t kLongestEntryName = 12;

// One result of the directory search.
struct DirectoryEntry {
  std::string Name;       // 1 to 255 bytes, as stored
  uint8_t Attribute = 0;  // 16 directory or 32 other, +1 read-only, +2 hidden
  int64_t Size = 0;       // bytes
  uint32_t Time = 0;      // DOS packed: date in the high 16 bits, time in the low
  FileStamp Stamp;        // what the name leads to, as the search found it
};

// What the directory walk needs of a search: entries one at a time.
class DirectoryListing {
 public:
  virtual ~DirectoryListing() = default;
  virtual bool FindFirst(const std::string& mask) = 0;  // false: no entry, or no such directory
  virtual bool FindNext() = 0;                          // false: no further entry
  virtual const DirectoryEntry& Entry() const = 0;
  // Why the latest FindFirst could not read its directory; empty when it could.
  virtual std::string FailureReason() const = 0;
};

// A DOS-style directory search over a mask: the directory part (everything up to
// the last "/", used as written; none means the current directory) and a DOS
// wildcard as last component, matched without regard to letter case. Entries come
// in byte order of name; "." and ".." are among them. A symbolic link is described
// by what it points to. Every name the system holds (up to 255 bytes) is handed
// on. The files given to the constructor (the run's own) are left out silently,
// and so are the temporary files of the given outputs, whichever run made them.
class DirectorySearch : public DirectoryListing {
 public:
  explicit DirectorySearch(std::vector<FileIdentity> leftOut = {}, std::vector<TemporariesOf> temporaries = {})
      : leftOut_(std::move(leftOut)), temporaries_(std::move(temporaries)) {}
  bool FindFirst(const std::string& mask) override;
  bool FindNext() override;
  const DirectoryEntry& Entry() const override { return entry_; }
  std::string FailureReason() const override { return failureReason_; }

 private:
  bool Advance();
  bool IsLeftOut(const FileIdentity& identity) const;
  bool IsTemporaryHere(const std::string& name, const FileIdentity& directory) const;

  std::vector<FileIdentity> leftOut_;
  std::vector<TemporariesOf> temporaries_;
  std::string directory_;
  std::vector<std::string> names_;
  std::size_t next_ = 0;
  DirectoryEntry entry_;
  std::string failureReason_;
};

// The pure pieces of the search.

// DOS wildcard match: name and pattern are split at their last full stop into a
// base and an extension (none: empty extension); in each part "*" matches the
// rest of the part, "?" one character or the end of the part, other characters
// themselves without regard to case. "*.*" matches every name.
bool MatchesDosWildcard(const std::string& name, const std::string& pattern);

// A local date and time packed the DOS way; years before 1980 give 1 January
// 1980 0:00, years after 2107 (the last one DOS can hold) 31 December 2107 23:59:58.
uint32_t PackDosTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace platform
