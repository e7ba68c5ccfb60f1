#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A text file read with the DOS line rules and the Unix one: a carriage return
// ends a line and a line feed right after it is skipped; a lone line feed ends a
// line too; character 26 (Ctrl-Z) or the physical end ends the file. Written
// lines end with CR LF. The Try operations report failure to the caller; every other failure
// goes to the I/O failure hook with its errno value.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  bool TryOpenRead(const std::string& path);
  // Only a regular file, opened without waiting (a FIFO with no writer does not
  // hold the program); with Links::Refuse a symbolic link is not followed.
  enum class Links { Follow, Refuse };
  bool TryOpenRegular(const std::string& path, Links links);
  // The regular file `name` of `directory`, or one a symbolic link there leads
  // to within that same directory; never one elsewhere. False with errno set
  // (ELOOP for a link that leads out of the directory).
  bool TryOpenWithin(const std::string& directory, const std::string& name);
  bool TryOpenAppend(const std::string& path);  // an existing file only
  bool TryCreate(const std::string& path);      // created or truncated
  void OpenRead(const std::string& path);
  void Create(const std::string& path);
  // Reads these bytes as the whole of a file, with the same rules (the tail
  // operations too).
  void OpenBytes(std::string bytes);

  // Reading: true at the physical end or before a Ctrl-Z.
  bool AtEnd();
  // The next line's first `capacity` characters; the rest of the line is skipped.
  std::string ReadLine(std::size_t capacity);
  // The last `count` bytes of the open file (all of it when shorter), read
  // without moving the reading position; empty when they cannot be read.
  std::string ReadTail(std::size_t count);
  // The last `count` bytes of the file are not read (set before reading).
  void DropTail(std::size_t count);

  // Writing.
  void Write(const std::string& text);
  void WriteLine(const std::string& text);
  void Flush();
  // Writes what is held and waits until the file's data is on the disk.
  void Sync();

  void Close();     // failures reported; nothing to do when not open
  void TryClose();  // failures ignored
  bool IsOpen() const { return fd_ >= 0; }

 private:
  bool Open(const std::string& path, int flags);
  int Peek();
  bool Fill();

  int fd_ = -1;
  bool writing_ = false;
  std::string buffer_;
  std::size_t readPos_ = 0;
  bool physicalEnd_ = false;
  int64_t filled_ = 0;  // bytes read from the file so far
  int64_t end_ = -1;    // where the reading ends; -1: at the physical end
};

}  // namespace platform
