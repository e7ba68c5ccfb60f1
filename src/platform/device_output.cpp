/*
 * Copies a file into a device or FIFO through a non-blocking descriptor. TryOpen must succeed
 * first; WriteContentsOf then reads the file in chunks and hands each to WriteAll, which waits
 * whenever the device is full. Close reports a failure, while TryClose, also used by the
 * destructor and before a new open, stays silent.
 */
#include "platform/device_output.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/signals.h"

namespace platform {

namespace {
constexpr std::size_t kChunkSize = 64 * 1024;
}  // namespace

DeviceOutput::~DeviceOutput() { TryClose(); }

bool DeviceOutput::TryOpen(const std::string& path) {
  TryClose();
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
    ::close(fd);
    // Set after the close, which may change errno itself; a failed fstat is reported as EINVAL
    // too.
    errno = EINVAL;
    return false;
  }
  fd_ = fd;
  return true;
}

// While the device takes nothing more, waits for it or for a signal, and acts
// on a break request between the two.
void DeviceOutput::WriteAll(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n >= 0) {
      // The device may take only a part: after 4096 of 65536 bytes the next write offers the
      // remaining 61440.
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      ReportIoFailure(errno);
      return;
    }
    pollfd ready[] = {{fd_, POLLOUT, 0}, {WakeDescriptor(), POLLIN, 0}};
    ::poll(ready, 2, -1);
    DrainWakes();
    CheckBreak();
  }
}

void DeviceOutput::WriteContentsOf(const std::string& path) {
  const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    ReportIoFailure(errno);
    return;
  }
  char chunk[kChunkSize];
  for (;;) {
    const ssize_t n = ::read(from, chunk, kChunkSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ReportIoFailure(errno);
    if (n <= 0) break;
    WriteAll(chunk, static_cast<std::size_t>(n));
  }
  ::close(from);
}

void DeviceOutput::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Forgotten before the close, so the descriptor is never closed a second time, whatever the
  // failure hook does. An interrupted close is not reported as a failure.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ReportIoFailure(errno);
}

void DeviceOutput::TryClose() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
