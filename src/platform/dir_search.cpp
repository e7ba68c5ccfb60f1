/*
 * Lists the entries of one directory that match a DOS wildcard, with DOS-style attributes and
 * times. FindFirst reads and sorts all matching names at once, leaving out known temporary files;
 * Advance then looks up each name only when its turn comes and fills the current entry. FindNext
 * continues from the position that FindFirst set.
 */
#include "platform/dir_search.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/short_text.h"
#include "platform/stat_stamp.h"

namespace platform {

namespace {
constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

void SplitAtLastStop(const std::string& text, std::string& base, std::string& extension) {
  std::size_t stop = text.rfind('.');
  if (stop == std::string::npos) {
    base = text;
    extension.clear();
  } else {
    base = text.substr(0, stop);
    extension = text.substr(stop + 1);
  }
}

// One part (base or extension) of a DOS wildcard.
bool MatchesPart(const std::string& name, const std::string& pattern) {
  std::size_t at = 0;
  for (char p : pattern) {
    // The rest of the pattern part is ignored after a star, so "a*z" matches "abc".
    if (p == '*') return true;
    if (p == '?') {
      if (at < name.size()) ++at;  // at the end of the part "?" matches nothing
      continue;
    }
    if (at >= name.size() || UpperCase(name[at]) != UpperCase(p)) return false;
    ++at;
  }
  return at == name.size();
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }
}  // namespace

bool MatchesDosWildcard(const std::string& name, const std::string& pattern) {
  if (pattern.empty()) return false;
  if (pattern == "*.*") return true;
  std::string nameBase, nameExtension, patternBase, patternExtension;
  SplitAtLastStop(name, nameBase, nameExtension);
  SplitAtLastStop(pattern, patternBase, patternExtension);
  // Both parts must match, so "*" alone, having no extension, matches "README" but not "a.txt".
  // The last stop divides: "x.tar.gz" has the base "x.tar" and the extension "gz".
  return MatchesPart(nameBase, patternBase) && MatchesPart(nameExtension, patternExtension);
}

uint32_t PackDosTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < kFirstDosYear) {
    year = kFirstDosYear;
    month = 1;
    day = 1;
    hour = minute = second = 0;
  } else if (year > kLastDosYear) {
    year = kLastDosYear;
    month = 12;
    day = 31;
    hour = 23;
    minute = 59;
    second = 58;
  }
  // Seven bits of year, four of month, five of day; below them five of hour, six of minute, five
  // of half seconds. 2024-03-15 13:45:30 gives 0x586F and 0x6DAF, together 0x586F6DAF. Second 31
  // packs the same as 30.
  uint32_t date = static_cast<uint32_t>(((year - kFirstDosYear) << 9) | (month << 5) | day);
  uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}

bool DirectorySearch::FindFirst(const std::string& mask) {
  std::size_t slash = mask.rfind('/');
  directory_ = slash == std::string::npos ? std::string() : mask.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  names_.clear();
  next_ = 0;
  failureReason_.clear();

  const std::string opened = directory_.empty() ? "." : directory_;
  DIR* dir = ::opendir(opened.c_str());
  if (!dir) {
    // Set only here; a false result with an empty reason means that nothing matched.
    failureReason_ = std::strerror(errno);
    return false;
  }
  FileIdentity here;
  if (!TryIdentify(opened, here)) here = FileIdentity();
  while (dirent* found = ::readdir(dir)) {
    std::string name = found->d_name;
    if (MatchesDosWildcard(name, pattern) && !IsTemporaryHere(name, here)) names_.push_back(name);
  }
  ::closedir(dir);
  // The directory is read in no particular order; sorting by byte value makes the order
  // repeatable, with "B" before "a".
  std::sort(names_.begin(), names_.end());
  return Advance();
}

bool DirectorySearch::FindNext() { return Advance(); }

bool DirectorySearch::IsLeftOut(const FileIdentity& identity) const {
  return std::find(leftOut_.begin(), leftOut_.end(), identity) != leftOut_.end();
}

bool DirectorySearch::IsTemporaryHere(const std::string& name, const FileIdentity& directory) const {
  for (const TemporariesOf& temporaries : temporaries_)
    if (temporaries.Directory == directory && IsTemporaryNameOf(name, temporaries.Base)) return true;
  return false;
}

bool DirectorySearch::Advance() {
  while (next_ < names_.size()) {
    const std::string& name = names_[next_++];
    struct stat st {};
    // This follows symbolic links, so a link to a directory is listed as a directory, with the
    // target's size and time.
    const bool found = ::stat((directory_ + name).c_str(), &st) == 0;
    // Compared by device and inode, so another link to a left-out file is skipped too.
    if (found && IsLeftOut({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)})) continue;
    if (!found) continue;  // gone, or a dangling link

    entry_.Name = name;
    entry_.Attribute = S_ISDIR(st.st_mode) ? kDirectoryAttribute : kArchiveAttribute;
    // Only the owner's write permission counts, not whether this process could write.
    if ((st.st_mode & S_IWUSR) == 0) entry_.Attribute |= kReadOnlyAttribute;
    if (name[0] == '.' && !IsDotEntry(name)) entry_.Attribute |= kHiddenAttribute;
    entry_.Size = static_cast<int64_t>(st.st_size);
    entry_.Stamp = StampOf(st);
    tm local{};
    localtime_r(&st.st_mtime, &local);
    entry_.Time = PackDosTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec);
    return true;
  }
  return false;
}

}  // namespace platform
