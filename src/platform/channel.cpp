/*
 * Opens regular files for reading, sends bytes with a descriptor over a socket, and collects what
 * arrives on such channels. The send and the receive never block; waiting is left to
 * AwaitReadable, which tells which channels have something for ReceiveAvailable. Descriptors
 * passed in stay open and remain the caller's to close.
 */
#include "platform/channel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int TryOpenArchive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // The type is checked on the open descriptor, so the file tested is the one returned even if the
  // name is replaced meanwhile.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
  ::close(fd);
  return -1;
}

void CloseDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

bool SendWithDescriptor(int channel, const std::string& bytes, int fd) {
  union {
    cmsghdr header;
    char space[CMSG_SPACE(sizeof(int))];
  } control;
  std::memset(&control, 0, sizeof control);
  iovec data = {const_cast<char*>(bytes.data()), bytes.size()};
  msghdr message = {};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control.space;
  message.msg_controllen = sizeof control.space;
  cmsghdr* attached = CMSG_FIRSTHDR(&message);
  attached->cmsg_level = SOL_SOCKET;
  attached->cmsg_type = SCM_RIGHTS;
  attached->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(attached), &fd, sizeof fd);
  ssize_t sent;
  do {
    sent = ::sendmsg(channel, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  // A short send fails too: if 60 of 100 bytes went, this gives false although those 60 are
  // already on their way.
  return sent == static_cast<ssize_t>(bytes.size());
}

Received ReceiveAvailable(int channel, std::string& into) {
  char buffer[64 * 1024];
  ssize_t got;
  do {
    got = ::recv(channel, buffer, sizeof buffer, MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  if (got > 0) {
    into.append(buffer, static_cast<std::size_t>(got));
    return Received::Bytes;
  }
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Received::Nothing;
  return Received::Ended;
}

std::vector<int> AwaitReadable(const std::vector<int>& descriptors, int milliseconds) {
  std::vector<pollfd> waits;
  for (int fd : descriptors)
    if (fd >= 0) waits.push_back({fd, POLLIN, 0});
  std::vector<int> readable;
  // A time-out, an interrupting signal and a failed poll all give the same empty list.
  if (::poll(waits.data(), waits.size(), milliseconds) <= 0) return readable;
  // Hang-ups and errors are reported unasked, so any event counts as readable.
  for (const pollfd& wait : waits)
    if (wait.revents != 0) readable.push_back(wait.fd);
  return readable;
}

}  // namespace platform
