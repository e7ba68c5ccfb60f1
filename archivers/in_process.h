// Reading an archive in this process with libarchive.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

// Zip and Lha: ZIP or LHA, also after a program stub (a self-extractor).
// Other: RAR 4 and 5, 7Z, CAB and TAR, plain or compressed with gzip, bzip2,
// xz, lzma or zstd, and RAR and 7Z self-extractors.
enum class ArchiveFormat { Zip, Lha, Other };

// A compressed TAR is read only this far into its unpacked data: it is judged
// by the members that begin before (a top-level file_id.diz ends the reading
// at once), so a tar.gz of many GB costs no more than this.
constexpr std::int64_t kUnpackedReadLimit = 64 << 20;

enum class InProcess {
  Taken,          // the description is in `data`
  NoDescription,  // the archive was read; it has no description to take
  Unreadable,     // libarchive cannot read the archive or the chosen member
};

// Reads the archive open on `fd` (a regular file) as `format`; with `ansi` a
// FILE_ID.ANS is taken where no file_id.diz is. `found` is set to the format
// libarchive recognised (ARCHIVE_FORMAT_*, 0 when none), which tells a
// fallback tool what to read.
InProcess ReadInProcess(int fd, ArchiveFormat format, bool ansi, std::string* data, int* found = nullptr);

// The 7z switch that reads the type libarchive recognised (`found`), for the
// types 7z is the fallback of: RAR, RAR 5, 7Z and CAB. Empty for any other,
// a TAR too: libarchive reads every TAR there is, and 7z would spend the whole
// of a broken one.
std::string SevenZipType(int found);

// Whether every member of the archive open on `fd`, read as `format` from the
// start of the file, has a plain path (PlainPath): only the headers are read,
// so archives whose data libarchive cannot decode are checked too. False when
// the headers cannot be read.
bool PlainPathsOnly(int fd, ArchiveFormat format);

}  // namespace standin
