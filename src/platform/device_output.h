#pragma once
#include <string>

namespace platform {

// A device or a FIFO that gets a finished file written into it, once. It is
// opened without waiting, so a FIFO that nobody reads is refused at once, and
// written without blocking the program: while the reader is slow, a break
// request still reaches the break hook.
class DeviceOutput {
 public:
  DeviceOutput() = default;
  DeviceOutput(const DeviceOutput&) = delete;
  DeviceOutput& operator=(const DeviceOutput&) = delete;
  ~DeviceOutput();

  // False for a FIFO that nobody reads (ENXIO), for a regular file or a
  // directory (EINVAL) and for anything that cannot be opened for writing.
  bool TryOpen(const std::string& path);
  // Writes the whole of the file `path`, byte for byte; a failure goes to the
  // I/O failure hook.
  void WriteContentsOf(const std::string& path);
  void Close();     // failures reported; nothing to do when not open
  void TryClose();  // failures ignored
  bool IsOpen() const { return fd_ >= 0; }

 private:
  void WriteAll(const char* data, std::size_t size);
  int fd_ = -1;
};

}  // namespace platform
