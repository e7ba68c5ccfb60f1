/*
 * Uses one buffer for two purposes: it collects appended records until a block is full, or holds
 * the block last read. Create and OpenRead choose the mode, and bufferFirst_ ties the buffer's
 * start to a record number in both. Close writes pending appends and reports failures, while
 * TryClose, which the destructor and both opening calls use, drops them silently; a written file
 * therefore has to be ended with Close.
 */
#include "platform/record_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/write_all.h"

namespace platform {

namespace {
constexpr std::size_t kBlockRecords = 512;  // appends written at once
// Records read at once: small, since a sorted catalogue is read in entry
// order, which is far from file order.
constexpr std::size_t kReadBlockRecords = 64;
}

RecordFile::~RecordFile() { TryClose(); }

void RecordFile::Create(const std::string& path) {
  TryClose();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    ReportIoFailure(errno);
    return;
  }
  writing_ = true;
  position_ = 0;
  bufferFirst_ = 0;
  buffer_.clear();
}

void RecordFile::OpenRead(const std::string& path) {
  TryClose();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    ReportIoFailure(errno);
    return;
  }
  writing_ = false;
  position_ = 0;
  bufferFirst_ = 0;
  buffer_.clear();
}

bool RecordFile::FlushWrites() {
  // The place in the file follows from bufferFirst_: after one full block of 512 records the next
  // write starts at 512 times the record size.
  off_t offset = static_cast<off_t>(bufferFirst_) * static_cast<off_t>(recordSize_);
  int err = WriteAll(fd_, buffer_.data(), buffer_.size(), offset);
  if (err != 0) {
    buffer_.clear();
    ReportIoFailure(err);
    return false;
  }
  bufferFirst_ += static_cast<int32_t>(buffer_.size() / recordSize_);
  buffer_.clear();
  return true;
}

void RecordFile::Append(const char* record) {
  if (fd_ < 0 || !writing_) return;
  buffer_.append(record, recordSize_);
  ++position_;
  if (buffer_.size() >= kBlockRecords * recordSize_) FlushWrites();
}

void RecordFile::Seek(int32_t record) { position_ = record; }

void RecordFile::Read(char* record) {
  if (fd_ < 0) return;
  std::size_t cached = buffer_.size() / recordSize_;
  if (writing_ || position_ < bufferFirst_ ||
      position_ >= bufferFirst_ + static_cast<int32_t>(cached)) {
    // Blocks start at multiples of their size, so that reading moving backwards
    // reads each block once, as reading moving forwards does.
    int32_t first = position_ - position_ % static_cast<int32_t>(kReadBlockRecords);
    // Record 130 is fetched with the block of records 128 to 191.
    buffer_.resize(kReadBlockRecords * recordSize_);
    off_t offset = static_cast<off_t>(first) * static_cast<off_t>(recordSize_);
    ssize_t n;
    do {
      n = ::pread(fd_, &buffer_[0], buffer_.size(), offset);
    } while (n < 0 && errno == EINTR);
    // A short block is normal near the end of the file; it fails only if the wanted record isn't
    // complete. Record 130 needs the first three records of its block.
    if (n < static_cast<ssize_t>((position_ - first + 1) * recordSize_)) {
      int err = n < 0 ? errno : EIO;  // a record past the end is a read failure
      buffer_.clear();
      ReportIoFailure(err);
      // When the failure hook returns, the caller gets a record of blanks and the position stays
      // where it was.
      std::memset(record, ' ', recordSize_);
      return;
    }
    // Drops a partial record at the end, so the cached count covers whole records only.
    buffer_.resize(static_cast<std::size_t>(n) / recordSize_ * recordSize_);
    bufferFirst_ = first;
  }
  std::memcpy(record, buffer_.data() + (position_ - bufferFirst_) * recordSize_, recordSize_);
  ++position_;
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  if (writing_) FlushWrites();
  int fd = fd_;
  // Cleared before a failed close is reported, so the destructor can't close the same descriptor
  // again.
  fd_ = -1;
  buffer_.clear();
  if (::close(fd) != 0 && errno != EINTR) ReportIoFailure(errno);
}

void RecordFile::TryClose() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

}  // namespace platform
