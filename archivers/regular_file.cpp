/*
 * Opens the path first and judges the descriptor afterwards, so the file checked is the file
 * returned.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {

int OpenRegular(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat file;
  const int flags = fcntl(fd, F_GETFL);
  // O_NONBLOCK is needed only for the open.
  if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
    return fd;
  close(fd);
  return -1;
}

}  // namespace standin
