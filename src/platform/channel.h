#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Opens an archive for a reader: a regular file only, a symbolic link not
// followed, without waiting (a FIFO does not hold the program); -1 when it
// is anything else or cannot be opened.
int TryOpenArchive(const std::string& path);

void CloseDescriptor(int fd);

// Sends the bytes with the descriptor attached (SCM_RIGHTS) on a stream socket,
// without waiting; false when they could not all go at once (a full socket, or
// the other end gone: no SIGPIPE).
bool SendWithDescriptor(int channel, const std::string& bytes, int fd);

// What a read without waiting gave.
enum class Received { Bytes, Nothing, Ended };
// Appends what has come on the channel (at most 64 KiB at a time): Bytes when
// some came, Nothing when none is there now, Ended at the other end's close or
// on an error.
Received ReceiveAvailable(int channel, std::string& into);

// Waits until one of the descriptors can be read (or is closed at the other
// end), or `milliseconds` pass (-1: no limit); gives those that can.
std::vector<int> AwaitReadable(const std::vector<int>& descriptors, int milliseconds);

}  // namespace platform
