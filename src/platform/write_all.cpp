/*
 * Repeats write or pwrite until the whole buffer is out, since one call may take only part of it.
 */
#include "platform/write_all.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

int WriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    // With offset 100 and 4 bytes done, pwrite goes on at 104.
    ssize_t n = offset < 0 ? ::write(fd, data + done, size - done)
                           : ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace platform
