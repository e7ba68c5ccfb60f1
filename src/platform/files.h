#pragma once
#include <cstdint>
#include <string>

namespace platform {

// True when something of that name exists (file, directory or anything else).
bool PathExists(const std::string& path);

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

}  // namespace platform
