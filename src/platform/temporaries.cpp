#include "platform/temporaries.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"

namespace platform {

namespace {
constexpr const char* kUniquePart = "XXXXXX";
constexpr std::size_t kUniqueLength = 6;
constexpr mode_t kPrivateDirectoryMode = 0700;
// A new temporary file that another run removed before this one locked it is
// made again; so many tries only fail when something goes on removing them.
constexpr int kTemporaryTries = 8;

// True when `name` is `prefix` followed by the unique part mkstemp and mkdtemp
// make: six letters or digits.
bool IsUniqueName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t at = prefix.size(); at < name.size(); ++at)
    if (!std::isalnum(static_cast<unsigned char>(name[at]))) return false;
  return true;
}

std::string TemporaryPrefix(const std::string& base) { return "." + base + "."; }

// The permissions a new file gets: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when the descriptor's file still has that name in the directory.
bool StillNamed(int directory, const std::string& name, int fd) {
  struct stat named {}, held {};
  return ::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
         SameInode(named, held);
}

// A new locked temporary file; false (fd closed) when it cannot be made, or
// another run took it away between its creation and the lock.
bool TryMakeLocked(const std::string& path, std::string& pattern, bool& lost) {
  lost = false;
  pattern = DirectoryOf(path) + "/" + TemporaryPrefix(BaseOf(path)) + kUniquePart;
  const int fd = ::mkostemp(&pattern[0], O_CLOEXEC);
  if (fd < 0) return false;
  // The descriptor stays open, and so the file locked, until the process ends.
  // Held by another run, the file is being removed as a leftover; on a file
  // system without locks it stays unlocked, and no other run removes it either.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (held || !StillNamed(AT_FDCWD, pattern, fd)) {
    ::close(fd);
    lost = true;
    return false;
  }
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    ::fchmod(fd, NewFileMode());
  }
  return true;
}

// Removes the regular file `name` of the directory when its lock can be taken:
// no live run holds it.
void RemoveWhenAbandoned(int directory, const std::string& name) {
  const int fd = ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      StillNamed(directory, name, fd))
    ::unlinkat(directory, name.c_str(), 0);
  ::close(fd);
}
}  // namespace

bool IsTemporaryNameOf(const std::string& name, const std::string& base) {
  return IsUniqueName(name, TemporaryPrefix(base));
}

bool TryMakeTemporaryBeside(const std::string& path, std::string& temporary) {
  for (int tries = 0; tries < kTemporaryTries; ++tries) {
    std::string made;
    bool lost = false;
    if (TryMakeLocked(path, made, lost)) {
      temporary = made;
      return true;
    }
    if (!lost) return false;
  }
  return false;
}

void RemoveAbandonedTemporaries(const std::string& path) {
  const std::string base = BaseOf(path);
  DIR* dir = ::opendir(DirectoryOf(path).c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (IsTemporaryNameOf(name, base)) RemoveWhenAbandoned(::dirfd(dir), name);
  }
  ::closedir(dir);
}

bool TryFindTemporariesOf(const std::string& path, TemporariesOf& temporaries) {
  if (!TryIdentify(DirectoryOf(path), temporaries.Directory)) return false;
  temporaries.Base = BaseOf(path);
  return true;
}

std::string MakeUniqueDirectory(const std::string& prefix) {
  std::string pattern = prefix + kUniquePart;
  if (!::mkdtemp(&pattern[0])) {
    ReportIoFailure(errno);
    return std::string();
  }
  return CurrentDirectory() + "/" + pattern;
}

void RemoveAbandonedDirectories(const std::string& prefix) {
  DIR* dir = ::opendir(".");
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat st {};
    if (IsUniqueName(name, prefix) && ::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == kPrivateDirectoryMode)
      RemoveTree(name);
  }
  ::closedir(dir);
}

}  // namespace platform
