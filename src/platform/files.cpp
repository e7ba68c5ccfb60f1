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

}  // namespace platform
