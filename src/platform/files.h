#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The directory part of a path ("." when it has none) and its last component.
std::string DirectoryOf(const std::string& path);
std::string BaseOf(const std::string& path);

// True when the name leads to a regular file that this process may execute:
// what exec can run, as execvp takes it from PATH (a directory or a file
// without execute permission is passed over there).
bool IsExecutableFile(const std::string& path);

// True when the path names a directory, or a symbolic link to one.
bool IsDirectory(const std::string& path);

// Deletes a file; false (with errno set) when that fails.
bool TryDelete(const std::string& path);
// Deletes a file; a failure goes to the I/O failure hook.
void Delete(const std::string& path);

// The size in bytes of an existing file; a failure goes to the I/O failure hook.
int64_t FileSize(const std::string& path);

// True when both names lead to the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// True when `path` names the file `name` of the current directory, whether or
// not that file exists yet.
bool NamesWorkFile(const std::string& path, const std::string& name);

// Deletes a regular file or a symbolic link, never a device or anything else;
// false when there was nothing such to delete.
bool TryDeleteRegularFile(const std::string& path);

// What a name leads to, symbolic links followed.
enum class FileKind { Missing, Regular, Directory, Other };
FileKind KindOf(const std::string& path);

// The file a name leads to: symbolic links followed (a relative target taken
// from the link's directory), also when the last one leads nowhere yet.
std::string LinkTarget(const std::string& path);

// True when both names lead to the same file, whether or not it exists yet:
// links followed, the same directory and the same name in it.
bool SamePlace(const std::string& a, const std::string& b);

// True when the existing file can be opened for writing; it is not changed.
bool CanWrite(const std::string& path);

// Renames `from` over `to` in one step and flushes the directory of `to` to
// disk; a failure goes to the I/O failure hook.
void ReplaceFile(const std::string& from, const std::string& to);

// Creates a directory that only this user can enter; a failure goes to the
// I/O failure hook.
void MakeDirectory(const std::string& path);

// Removes a file or a whole directory tree, never following a symbolic link;
// failures are ignored.
void RemoveTree(const std::string& path);

// The full path of the current directory.
std::string CurrentDirectory();

// Device and inode: what makes a file the same file under any name.
struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const FileIdentity& other) const { return Device == other.Device && Inode == other.Inode; }
};
// The identity of what the name leads to; false when nothing is there.
bool TryIdentify(const std::string& path, FileIdentity& identity);
// The identity of the name itself: a symbolic link is not followed.
bool TryIdentifyName(const std::string& path, FileIdentity& identity);

// What tells whether a file is still the one seen before: its identity, size,
// and its modification and status-change times to the nanosecond.
struct FileStamp {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedNs = 0;
  int64_t ChangedNs = 0;
  bool operator==(const FileStamp& other) const {
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           ModifiedNs == other.ModifiedNs && ChangedNs == other.ChangedNs;
  }
};
// The stamp of what the name leads to; false when nothing is there.
bool TryStamp(const std::string& path, FileStamp& stamp);

// Renames `from` over `to` in one step and flushes the directory of `to` to
// disk; 0, or the errno value of what failed.
int TryReplaceFile(const std::string& from, const std::string& to);

}  // namespace platform
