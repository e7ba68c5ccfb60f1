#pragma once
// For the platform's own files: one loop that writes a whole buffer.
#include <cstddef>
#include <sys/types.h>

namespace platform {

// Writes all of data to fd, at `offset` when it is 0 or more (pwrite), else at
// the file position; an interrupted call is repeated. 0, or the errno value of
// the failure.
int WriteAll(int fd, const char* data, std::size_t size, off_t offset = -1);

}  // namespace platform
