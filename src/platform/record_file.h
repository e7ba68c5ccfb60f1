#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file of fixed-size records numbered from 0. Appends are buffered; reads are
// served from a cached block, so reaching a record by number costs no system call
// when it lies near the last one read. Failures go to the I/O failure hook.
class RecordFile {
 public:
  explicit RecordFile(std::size_t recordSize) : recordSize_(recordSize) {}
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  void Create(const std::string& path);    // created or truncated, for appending
  void OpenRead(const std::string& path);  // positioned at record 0
  void Append(const char* record);  // recordSize bytes
  int32_t Position() const { return position_; }
  void Seek(int32_t record);
  void Read(char* record);  // recordSize bytes at the position, which moves on

  void Close();
  void TryClose();

 private:
  bool FlushWrites();

  std::size_t recordSize_;
  int fd_ = -1;
  bool writing_ = false;
  int32_t position_ = 0;
  std::string buffer_;
  int32_t bufferFirst_ = 0;  // record number of the first buffered record
};

}  // namespace platform
