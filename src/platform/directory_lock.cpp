#include "platform/directory_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>

#include "platform/failure.h"
#include "platform/signals.h"

namespace platform {

namespace {
// How often a waiting run tries the lock again, unless a signal wakes it first.
constexpr int kRetryMilliseconds = 100;
}  // namespace

void LockCurrentDirectory(const std::function<void()>& waiting) {
  // The descriptor stays open, and so the directory locked, until the process
  // ends; close-on-exec keeps the archivers from holding it.
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    ReportIoFailure(errno);
    return;
  }
  for (bool told = false;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      ReportIoFailure(errno);
      return;
    }
    if (!told) waiting();
    told = true;
    pollfd wake{WakeDescriptor(), POLLIN, 0};
    ::poll(&wake, wake.fd < 0 ? 0 : 1, kRetryMilliseconds);
    DrainWakes();
    CheckBreak();
  }
}

}  // namespace platform
