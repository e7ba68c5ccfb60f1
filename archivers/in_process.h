// Reading an archive in this process with libarchive.
#pragma once

#include <string>

namespace standin {

enum class ArchiveFormat { Zip, Lha };

enum class InProcess {
  Taken,          // the description is in `data`
  NoDescription,  // the archive was read; it has no description to take
  Unreadable,     // libarchive cannot read the archive or the chosen member
};

// Reads the archive open on `fd` (a regular file) as `format`; a ZIP or LHA
// after a program stub (a self-extractor) is found too.
InProcess ReadInProcess(int fd, ArchiveFormat format, std::string* data);

// Whether every member of the archive open on `fd`, read as `format` from the
// start of the file, has a plain path (PlainPath): only the headers are read,
// so archives whose data libarchive cannot decode are checked too. False when
// the headers cannot be read.
bool PlainPathsOnly(int fd, ArchiveFormat format);

}  // namespace standin
