/*
 * Reads a regular file at given offsets, and replaces a file as a whole through a temporary one
 * beside it. A ReplacingFile goes from TryCreateFor through Append to TryCommit, which puts the
 * temporary in place only when everything succeeded. Append reports nothing: the first error stays
 * in error_, stops further writing and is returned by TryCommit.
 */
#include "platform/byte_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/temporaries.h"

namespace platform {

namespace {
constexpr std::size_t kWriteBuffer = 64 * 1024;
constexpr mode_t kOwnerOnly = 0600;
}  // namespace

ReadableFile::~ReadableFile() { Close(); }

int ReadableFile::TryOpen(const std::string& path) {
  Close();
  // O_NONBLOCK keeps the open from hanging on a FIFO, which the S_ISREG test then turns away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? EINVAL : errno;  // a symbolic link is no such file
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(fd);
    return err;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  return 0;
}

bool ReadableFile::ReadAt(uint64_t offset, char* data, std::size_t size) const {
  // Subtracting instead of adding avoids overflow: with size_ 100 and offset 90, a size of 20
  // fails as 20 > 10.
  if (fd_ < 0 || offset > size_ || size > size_ - offset) return false;
  while (size > 0) {
    const ssize_t got = ::pread(fd_, data, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file has become shorter since it was opened; data may then be partly filled.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

void ReadableFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

ReplacingFile::~ReplacingFile() { Discard(); }

int ReplacingFile::TryCreateFor(const std::string& path) {
  Discard();
  // Made and locked like a temporary list, so that a later run knows it for
  // a leftover only once this process has ended.
  std::string temporary;
  // Cleared so that an older error is not taken for this call's; EEXIST covers a failure that sets
  // none.
  errno = 0;
  if (!TryMakeTemporaryBeside(path, temporary)) return errno != 0 ? errno : EEXIST;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::fchmod(fd, kOwnerOnly) != 0) {
    // Saved first, because close and unlink may change errno.
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return err;
  }
  fd_ = fd;
  path_ = path;
  temporary_ = temporary;
  error_ = 0;
  return 0;
}

void ReplacingFile::Append(const std::string& bytes) {
  if (fd_ < 0 || error_ != 0) return;
  buffer_ += bytes;
  if (buffer_.size() >= kWriteBuffer) Flush();
}

bool ReplacingFile::Flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < buffer_.size()) {
    const ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as EIO, or the loop might never end.
    if (wrote <= 0) error_ = wrote < 0 ? errno : EIO;
    else done += static_cast<std::size_t>(wrote);
  }
  buffer_.clear();
  return error_ == 0;
}

int ReplacingFile::TryCommit() {
  if (fd_ < 0) return EBADF;
  // Synced before the replacement, so that after a crash path_ does not name data that never
  // reached the disk.
  if (Flush() && ::fsync(fd_) != 0) error_ = errno;
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ == 0) error_ = TryReplaceFile(temporary_, path_);
  const int err = error_;
  // Forgotten on success, so that Discard does not unlink that name.
  if (err == 0) temporary_.clear();
  Discard();
  return err;
}

void ReplacingFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}

}  // namespace platform
