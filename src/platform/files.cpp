#include "platform/files.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"

namespace platform {

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool NamesWorkFile(const std::string& path, const std::string& name) {
  if (SameFile(path, name)) return true;
  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return base == name && SameFile(directory, ".");
}

bool TryDeleteRegularFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) return false;
  return TryDelete(path);
}

}  // namespace platform
