/*
 * Wraps the POSIX calls that examine, delete, rename and create files by path. Two names are the
 * same file when device and inode agree; where the file may not exist yet, its directory is
 * compared that way and its last component as text. The Try functions hand a failure back to their
 * caller, while Delete, FileSize, ReplaceFile, MakeDirectory and CurrentDirectory pass errno to
 * ReportIoFailure and carry on if that returns.
 */
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/stat_stamp.h"

namespace platform {

namespace {
// Bounds the walk in LinkTarget, so that links pointing at each other can't keep it going forever.
constexpr int kMostLinks = 40;

// 0, or the errno value of what failed; a directory that cannot be flushed
// (EINVAL) has nothing to flush.
int TrySyncDirectory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int synced = ::fsync(fd);
  // Saved before close, which may overwrite errno.
  const int err = errno;
  ::close(fd);
  return synced != 0 && err != EINVAL ? err : 0;
}

int64_t Nanoseconds(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void RemoveTreeAt(int parent, const char* name) {
  // Without flags unlinkat removes a file or a link itself but refuses a directory, so what
  // follows matters only for directories. O_NOFOLLOW then keeps the descent from leaving the tree
  // through a symbolic link.
  if (::unlinkat(parent, name, 0) == 0) return;
  int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // On success the stream owns fd and closedir closes it; only after a failure must it be closed
  // here.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (dirent* entry = ::readdir(dir)) {
    const std::string child = entry->d_name;
    // Skipping "." and ".." keeps the recursion from looping or climbing out. Each level holds its
    // directory open while its children are removed.
    if (child != "." && child != "..") RemoveTreeAt(::dirfd(dir), child.c_str());
  }
  ::closedir(dir);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}
}  // namespace

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // "a/b" gives "a", "/b" gives "/" and "b" gives ".", so the result can always be opened as a
  // directory name.
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsExecutableFile(const std::string& path) {
  return KindOf(path) == FileKind::Regular && ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

bool IsDirectory(const std::string& path) { return KindOf(path) == FileKind::Directory; }

bool TryDelete(const std::string& path) { return ::unlink(path.c_str()) == 0; }

void Delete(const std::string& path) {
  if (!TryDelete(path)) ReportIoFailure(errno);
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    ReportIoFailure(errno);
    return 0;
  }
  return static_cast<int64_t>(st.st_size);
}

bool SameFile(const std::string& a, const std::string& b) {
  FileIdentity first, second;
  return TryIdentify(a, first) && TryIdentify(b, second) && first == second;
}

bool NamesWorkFile(const std::string& path, const std::string& name) {
  // The second test serves a file that doesn't exist yet, for which SameFile is false: "./x"
  // matches "x" because its directory is the current one.
  return SameFile(path, name) || (BaseOf(path) == name && SameFile(DirectoryOf(path), "."));
}

bool TryDeleteRegularFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) return false;
  return TryDelete(path);
}

FileKind KindOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  return S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
}

std::string LinkTarget(const std::string& path) {
  std::string target = path;
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    // Some links, such as those under /proc, report size 0, so PATH_MAX stands in for the length.
    std::string next(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    ssize_t n = ::readlink(target.c_str(), &next[0], next.size());
    if (n <= 0) break;
    next.resize(static_cast<std::size_t>(n));
    // A relative target counts from the link's own directory: "d/l" holding "x/y" becomes "d/x/y".
    target = next[0] == '/' ? next : DirectoryOf(target) + "/" + next;
  }
  return target;
}

bool SamePlace(const std::string& a, const std::string& b) {
  const std::string first = LinkTarget(a), second = LinkTarget(b);
  return SameFile(first, second) ||
         (BaseOf(first) == BaseOf(second) && SameFile(DirectoryOf(first), DirectoryOf(second)));
}

bool CanWrite(const std::string& path) {
  // Without O_CREAT and O_TRUNC nothing is made or emptied; O_NONBLOCK keeps a FIFO without a
  // reader from blocking the open.
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void ReplaceFile(const std::string& from, const std::string& to) {
  if (int err = TryReplaceFile(from, to)) ReportIoFailure(err);
}

int TryReplaceFile(const std::string& from, const std::string& to) {
  // The flush comes after the rename, so an error from it means that `to` has already been
  // replaced, though perhaps not yet lastingly.
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  return TrySyncDirectory(DirectoryOf(to));
}

void MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0) ReportIoFailure(errno);
}

void RemoveTree(const std::string& path) {
  if (!path.empty()) RemoveTreeAt(AT_FDCWD, path.c_str());
}

std::string CurrentDirectory() {
  std::string path(PATH_MAX, '\0');
  if (!::getcwd(&path[0], path.size())) {
    ReportIoFailure(errno);
    return ".";
  }
  // Cuts the buffer at the terminating zero that getcwd wrote.
  path.resize(std::char_traits<char>::length(path.c_str()));
  return path;
}

namespace {
// Device and inode of what path names: the file a symbolic link leads to when
// `followLink`, else the link itself.
bool Identify(const std::string& path, bool followLink, FileIdentity& identity) {
  struct stat st {};
  if (path.empty() || (followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return false;
  identity.Device = static_cast<uint64_t>(st.st_dev);
  identity.Inode = static_cast<uint64_t>(st.st_ino);
  return true;
}
}  // namespace

bool TryIdentify(const std::string& path, FileIdentity& identity) { return Identify(path, true, identity); }

bool TryIdentifyName(const std::string& path, FileIdentity& identity) { return Identify(path, false, identity); }

bool TryStamp(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  stamp = StampOf(st);
  return true;
}

FileStamp StampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.Device = static_cast<uint64_t>(st.st_dev);
  stamp.Inode = static_cast<uint64_t>(st.st_ino);
  stamp.Size = static_cast<int64_t>(st.st_size);
  stamp.ModifiedNs = Nanoseconds(st.st_mtim);
  stamp.ChangedNs = Nanoseconds(st.st_ctim);
  return stamp;
}

}  // namespace platform
