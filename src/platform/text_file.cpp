/*
 * Reads and writes text through one descriptor and one string buffer, whose meaning depends on
 * writing_: bytes read ahead and consumed up to readPos_, or bytes not yet written. The openings
 * by path go through Open, which resets this state; OpenBytes instead fills the buffer and leaves
 * no descriptor. Reading runs from ReadLine or AtEnd through Peek to Fill, which alone takes more
 * from the file. Written text gathers in the buffer, so a failure may surface only at a later
 * Write, Flush, Sync or Close.
 */
#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/failure.h"
#include "platform/write_all.h"

namespace platform {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kCtrlZ = 26;
}  // namespace

TextFile::~TextFile() { TryClose(); }

bool TextFile::Open(const std::string& path, int flags) {
  TryClose();
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  // A read-only open succeeds on a directory too, so it is turned away here rather than at the
  // first read.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  fd_ = fd;
  writing_ = (flags & O_ACCMODE) != O_RDONLY;
  buffer_.clear();
  readPos_ = 0;
  physicalEnd_ = false;
  filled_ = 0;
  end_ = -1;
  return true;
}

bool TextFile::TryOpenRead(const std::string& path) { return Open(path, O_RDONLY); }

bool TextFile::TryOpenRegular(const std::string& path, Links links) {
  if (!Open(path, O_RDONLY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0))) return false;
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    TryClose();
    errno = EINVAL;
    return false;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return true;
}
// Both paths are resolved by realpath, then the file's parent is compared with the directory. The
// name is appended to the directory as it stands, so the directory must be empty or end in a
// slash. With "in/" resolving to "/w/in", a link to "/w/in/b" passes, while one to "/w/in/sub/b"
// or "/w/c" gives ELOOP.
bool TextFile::TryOpenWithin(const std::string& directory, const std::string& name) {
  char* resolvedDirectory = ::realpath(directory.empty() ? "." : directory.c_str(), nullptr);
  char* resolvedFile = resolvedDirectory == nullptr ? nullptr : ::realpath((directory + name).c_str(), nullptr);
  bool within = false;
  std::string file;
  if (resolvedFile != nullptr) {
    file = resolvedFile;
    within = file.substr(0, file.rfind('/')) == resolvedDirectory ||
             (std::string(resolvedDirectory) == "/" && file.rfind('/') == 0);
  }
  const int saved = errno;
  std::free(resolvedDirectory);
  std::free(resolvedFile);
  if (!within) {
    errno = file.empty() ? saved : ELOOP;
    return false;
  }
  return TryOpenRegular(file, Links::Refuse);
}

bool TextFile::TryOpenAppend(const std::string& path) { return Open(path, O_WRONLY | O_APPEND); }
bool TextFile::TryCreate(const std::string& path) {
  return Open(path, O_WRONLY | O_CREAT | O_TRUNC);
}

void TextFile::OpenRead(const std::string& path) {
  if (!TryOpenRead(path)) ReportIoFailure(errno);
}

void TextFile::Create(const std::string& path) {
  if (!TryCreate(path)) ReportIoFailure(errno);
}

void TextFile::OpenBytes(std::string bytes) {
  TryClose();
  writing_ = false;
  buffer_ = std::move(bytes);
  readPos_ = 0;
  // With the end already marked, Fill returns before it erases the consumed part, so ReadTail
  // still sees all the bytes.
  physicalEnd_ = true;
  filled_ = 0;
  end_ = -1;
}

bool TextFile::Fill() {
  if (physicalEnd_ || fd_ < 0 || writing_) return false;
  buffer_.erase(0, readPos_);
  readPos_ = 0;
  // Read into a chunk of its own and append what came, so the buffer is never
  // grown by a zero-filled 64 KiB only to be cut back to a short file's size.
  char chunk[kBufferSize];
  std::size_t wanted = kBufferSize;
  // After DropTail(128) on a 1000-byte file end_ is 872: the first call asks for 872 bytes and,
  // once these are in, the next for 0, which skips the read and counts as the end.
  if (end_ >= 0) wanted = static_cast<std::size_t>(std::min<int64_t>(kBufferSize, std::max<int64_t>(end_ - filled_, 0)));
  ssize_t n = 0;
  while (wanted > 0 && (n = ::read(fd_, chunk, wanted)) < 0 && errno == EINTR) {
  }
  if (n <= 0) {
    physicalEnd_ = true;
    if (n < 0) ReportIoFailure(errno);
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  filled_ += n;
  return true;
}

std::string TextFile::ReadTail(std::size_t count) {
  if (fd_ < 0) return buffer_.substr(buffer_.size() - std::min(count, buffer_.size()));  // bytes, or nothing
  struct stat st {};
  if (fstat(fd_, &st) != 0 || st.st_size <= 0) return std::string();
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  const std::size_t length = std::min(count, size);
  std::string tail(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(fd_, &tail[got], length - got, static_cast<off_t>(size - length + got));
    if (n < 0 && errno == EINTR) continue;
    // A file that shrank since fstat gives 0 here; the result is then empty rather than a partly
    // filled tail.
    if (n <= 0) return std::string();
    got += static_cast<std::size_t>(n);
  }
  return tail;
}

void TextFile::DropTail(std::size_t count) {
  if (fd_ < 0) buffer_.resize(buffer_.size() - std::min(count, buffer_.size()));
  struct stat st {};
  if (fd_ >= 0 && fstat(fd_, &st) == 0) end_ = std::max<int64_t>(st.st_size - static_cast<int64_t>(count), 0);
}

int TextFile::Peek() {
  if (readPos_ >= buffer_.size() && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[readPos_]);
}

bool TextFile::AtEnd() {
  int c = Peek();
  return c < 0 || c == kCtrlZ;
}

std::string TextFile::ReadLine(std::size_t capacity) {
  std::string line;
  for (;;) {
    if (Peek() < 0) break;
    // The buffered run of characters up to a line end or a Ctrl-Z, taken as
    // far as the capacity allows.
    const char* run = buffer_.data() + readPos_;
    const char* end = buffer_.data() + buffer_.size();
    const char* stop = run;
    while (stop < end && *stop != '\r' && *stop != '\n' && *stop != kCtrlZ) ++stop;
    std::size_t length = static_cast<std::size_t>(stop - run);
    // The line never exceeds the capacity, so the subtraction cannot wrap. With capacity 5,
    // "abcdefgh" adds "abcde", and readPos_ still moves on by 8.
    line.append(run, std::min(length, capacity - line.size()));
    readPos_ += length;
    if (stop == end) continue;
    // The Ctrl-Z is not consumed, so AtEnd stays true and a further ReadLine returns an empty
    // text.
    if (*stop == kCtrlZ) break;
    const bool carriageReturn = *stop == '\r';  // read before Peek refills the buffer
    ++readPos_;
    if (carriageReturn && Peek() == '\n') ++readPos_;
    break;
  }
  return line;
}

void TextFile::Write(const std::string& text) {
  if (fd_ < 0) return;
  buffer_ += text;
  if (buffer_.size() >= kBufferSize) Flush();
}

void TextFile::WriteLine(const std::string& text) {
  Write(text);
  Write("\r\n");
}

void TextFile::Flush() {
  if (fd_ < 0 || !writing_ || buffer_.empty()) return;
  int err = WriteAll(fd_, buffer_.data(), buffer_.size());
  // Emptied before the report, even after a failure, so that a later Flush or TryClose does not
  // write the same bytes again.
  buffer_.clear();
  if (err != 0) ReportIoFailure(err);
}

void TextFile::Sync() {
  Flush();
  if (fd_ >= 0 && ::fsync(fd_) != 0) ReportIoFailure(errno);
}

void TextFile::Close() {
  if (fd_ < 0) return;
  Flush();
  int fd = fd_;
  // Cleared before the close, so that the destructor cannot close the same number a second time
  // when close fails.
  fd_ = -1;
  buffer_.clear();
  if (::close(fd) != 0 && errno != EINTR) ReportIoFailure(errno);
}

void TextFile::TryClose() {
  if (fd_ < 0) return;
  if (writing_ && !buffer_.empty()) WriteAll(fd_, buffer_.data(), buffer_.size());
  ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

}  // namespace platform
