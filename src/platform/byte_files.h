#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file of bytes read at any offset. Only a regular file is opened, never
// through a symbolic link and never waiting on a FIFO. Failures are the
// caller's to handle: nothing here goes to the I/O failure hook.
class ReadableFile {
 public:
  ReadableFile() = default;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;
  ~ReadableFile();

  // 0 when open, else the errno value (ENOENT: nothing of that name; EINVAL:
  // a symbolic link, a directory or anything else that is no regular file).
  int TryOpen(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const { return size_; }
  // Exactly `size` bytes at `offset`; false past the end or when reading fails.
  bool ReadAt(uint64_t offset, char* data, std::size_t size) const;
  void Close();

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// A new version of a file, written under a unique temporary name beside it
// ("." + its base name + "." and six characters, locked while the process
// lives, see temporaries.h) that only the owner may read or write, buffered,
// and put in the file's place only once it is whole and on the disk. A failed write is kept (the later ones do nothing); nothing here
// goes to the I/O failure hook.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // 0 when the temporary file is made, else the errno value.
  int TryCreateFor(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // The temporary name while there is one, else empty.
  const std::string& Temporary() const { return temporary_; }
  void Append(const std::string& bytes);
  // The errno value of the first failed write; 0 while none failed.
  int Error() const { return error_; }
  // Writes what is held, flushes the file to disk, renames it over the file
  // and flushes the directory: 0, or the errno value of the first failure
  // (the temporary file is then removed).
  int TryCommit();
  // Closes and removes the temporary file, if there is one.
  void Discard();

 private:
  bool Flush();

  int fd_ = -1;
  std::string path_;
  std::string temporary_;
  std::string buffer_;
  int error_ = 0;
};

}  // namespace platform
