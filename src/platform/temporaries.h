#pragma once
// The temporary files and directories of a run: a new output written under a
// temporary name beside the file it will replace, and the archivers' work
// directory. A run that is killed cannot remove them; the next run knows them
// by their names and removes those that no live run holds.
#include <string>

#include "platform/files.h"

namespace platform {

// True when `name` is a temporary name made for a file named `base`: "." +
// base + "." + the six letters or digits of the unique part.
bool IsTemporaryNameOf(const std::string& name, const std::string& base);

// Creates an empty file with a unique temporary name in the directory of
// `path`, with the permissions (and, where it can, the owner) of `path` when
// that exists, else those a new file gets. The file stays locked until the
// process ends (the kernel drops the lock however it ends), so that other runs
// see it has a live owner. False when it cannot be created.
bool TryMakeTemporaryBeside(const std::string& path, std::string& temporary);

// Removes every temporary file of `path` in its directory that no live process
// holds locked: what killed runs left. Failures are ignored (a file of another
// user stays).
void RemoveAbandonedTemporaries(const std::string& path);

// Where the temporary files of a file lie and the name they are made from, so
// that a directory search can leave them all out, whichever run made them.
struct TemporariesOf {
  FileIdentity Directory;
  std::string Base;
};
// False when the directory of `path` does not exist.
bool TryFindTemporariesOf(const std::string& path, TemporariesOf& temporaries);

// Creates a directory with a unique name (`prefix` and six letters or digits)
// in the current directory, that only this user can enter, and gives its full
// path; a failure goes to the I/O failure hook.
std::string MakeUniqueDirectory(const std::string& prefix);

// Removes every directory of the current directory named `prefix` and six
// letters or digits that this user made for itself alone (mode 0700), with
// all it holds: the work directories killed runs left. Only while the current
// directory is locked (no other run can be using one).
void RemoveAbandonedDirectories(const std::string& prefix);

}  // namespace platform
