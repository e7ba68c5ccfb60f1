#include "in_process.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <map>
#include <vector>

#include "member_choice.h"

namespace standin {
namespace {

ListedMember Listed(archive_entry* entry) {
  ListedMember member;
  const char* path = archive_entry_pathname(entry);
  if (path != nullptr) member.path = path;
  const auto type = archive_entry_filetype(entry);
  member.directory = type == AE_IFDIR;
  member.regular = type == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
                   archive_entry_symlink(entry) == nullptr;
  member.encrypted = archive_entry_is_encrypted(entry) != 0;
  member.sized = archive_entry_size_is_set(entry) != 0 && archive_entry_size(entry) >= 0;
  if (member.sized) member.size = static_cast<std::uint64_t>(archive_entry_size(entry));
  return member;
}

// The member's bytes, at most one more than the cap; false when libarchive
// could not decode them.
bool ReadMember(archive* reader, std::string* data) {
  char buffer[65536];
  for (;;) {
    const la_ssize_t got = archive_read_data(reader, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    const std::size_t room = kDescriptionMax + 1 - data->size();
    data->append(buffer, static_cast<std::size_t>(got) < room ? static_cast<std::size_t>(got) : room);
    if (data->size() > kDescriptionMax) return true;
  }
}

struct Fetched {
  bool decoded = false;
  std::string data;
};

// The archive as the reader gets it: the descriptor, and whether the read
// limit of a compressed stream has been reached.
struct Source {
  int fd = -1;
  bool limited = false;  // the unpacked read limit applies
  bool limit_reached = false;
  char buffer[65536];
};

la_ssize_t ReadSource(archive* reader, void* data, const void** block) {
  Source* source = static_cast<Source*>(data);
  // Only a compressed stream has more than the one filter that reads the file.
  if (source->limited && archive_filter_count(reader) > 1 && archive_filter_bytes(reader, 0) > kUnpackedReadLimit) {
    source->limit_reached = true;
    archive_set_error(reader, EFBIG, "read limit reached");
    return -1;
  }
  *block = source->buffer;
  for (;;) {
    const ssize_t got = read(source->fd, source->buffer, sizeof source->buffer);
    if (got >= 0 || errno != EINTR) return got;
  }
}

la_int64_t SeekSource(archive*, void* data, la_int64_t offset, int whence) {
  return lseek(static_cast<Source*>(data)->fd, offset, whence);
}

la_int64_t SkipSource(archive*, void* data, la_int64_t request) {
  const la_int64_t from = lseek(static_cast<Source*>(data)->fd, 0, SEEK_CUR);
  if (from < 0) return 0;
  const la_int64_t to = lseek(static_cast<Source*>(data)->fd, request, SEEK_CUR);
  return to < 0 ? 0 : to - from;
}

bool IsTar(archive* reader) { return (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_TAR; }

// Lists every member and fetches the data of those that could be chosen, as
// the reader passes them (it reads forward only). A TAR is read in order up
// to its first top-level file_id.diz only; one that reaches the read limit
// is judged by the members listed before it.
InProcess ListAndFetch(archive* reader, const Source& source, bool ansi, std::string* data) {
  std::vector<ListedMember> members;
  std::map<std::size_t, Fetched> fetched;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader, &entry);
    if (status == ARCHIVE_EOF || source.limit_reached) break;
    if (status < ARCHIVE_WARN) return InProcess::Unreadable;
    members.push_back(Listed(entry));
    const ListedMember& member = members.back();
    if (MayBeChosen(member, ansi) && member.regular && !member.encrypted) {
      Fetched& bytes = fetched[members.size() - 1];
      bytes.decoded = ReadMember(reader, &bytes.data);
      if (source.limit_reached) break;
      if (bytes.decoded && IsTar(reader) && IsTopLevelDescription(member)) break;
    }
  }
  const std::optional<std::size_t> chosen = ChooseMember(members, ansi);
  if (!chosen) return InProcess::NoDescription;
  Fetched& bytes = fetched[*chosen];
  if (!bytes.decoded) return source.limit_reached ? InProcess::NoDescription : InProcess::Unreadable;
  // A member whose data is not the size it was listed with is not taken.
  if (bytes.data.size() != members[*chosen].size) return InProcess::NoDescription;
  data->swap(bytes.data);
  return InProcess::Taken;
}

// A reader of `format` open on `fd`, reading through `source`; null when
// libarchive cannot open it (`found` then tells the format it recognised).
archive* OpenReader(int fd, ArchiveFormat format, Source& source, int* found = nullptr) {
  archive* reader = archive_read_new();
  if (reader == nullptr) return nullptr;
  switch (format) {
    case ArchiveFormat::Zip:
      archive_read_support_format_zip_seekable(reader);  // the central directory, found after a stub too
      break;
    case ArchiveFormat::Lha:
      archive_read_support_format_lha(reader);
      break;
    case ArchiveFormat::Other:
      // The RAR and 7Z readers find an archive after a self-extractor's stub too.
      archive_read_support_format_rar(reader);
      archive_read_support_format_rar5(reader);
      archive_read_support_format_7zip(reader);
      archive_read_support_format_cab(reader);
      archive_read_support_format_tar(reader);
      archive_read_support_filter_gzip(reader);
      archive_read_support_filter_bzip2(reader);
      archive_read_support_filter_xz(reader);
      archive_read_support_filter_lzma(reader);
      archive_read_support_filter_zstd(reader);
      break;
  }
  source.fd = fd;
  int opened = ARCHIVE_FATAL;
  if (format == ArchiveFormat::Other) {
    // Read through callbacks of its own, which keep to the read limit.
    source.limited = true;
    archive_read_set_read_callback(reader, ReadSource);
    archive_read_set_seek_callback(reader, SeekSource);
    archive_read_set_skip_callback(reader, SkipSource);
    archive_read_set_callback_data(reader, &source);
    opened = archive_read_open1(reader);
  } else {
    opened = archive_read_open_fd(reader, fd, 65536);
  }
  if (opened == ARCHIVE_OK) return reader;
  if (found != nullptr) *found = archive_format(reader);
  archive_read_free(reader);
  return nullptr;
}

}  // namespace

InProcess ReadInProcess(int fd, ArchiveFormat format, bool ansi, std::string* data, int* found) {
  Source source;
  int format_found = 0;
  archive* reader = OpenReader(fd, format, source, &format_found);
  if (found != nullptr) *found = format_found;
  if (reader == nullptr) return InProcess::Unreadable;
  const InProcess outcome = ListAndFetch(reader, source, ansi, data);
  if (found != nullptr) *found = archive_format(reader);
  archive_read_free(reader);
  return outcome;
}

bool PlainPathsOnly(int fd, ArchiveFormat format) {
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  Source source;
  archive* reader = OpenReader(fd, format, source);
  if (reader == nullptr) return false;
  bool plain = true;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader, &entry);
    if (status == ARCHIVE_EOF) break;
    const char* path = status < ARCHIVE_WARN ? nullptr : archive_entry_pathname(entry);
    if (path == nullptr || !PlainPath(path)) {
      plain = false;
      break;
    }
  }
  archive_read_free(reader);
  return plain;
}

}  // namespace standin

namespace standin {

std::string SevenZipType(int found) {
  switch (found & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_RAR:
      return "-trar";
    case ARCHIVE_FORMAT_RAR_V5:
      return "-trar5";
    case ARCHIVE_FORMAT_7ZIP:
      return "-t7z";
    case ARCHIVE_FORMAT_CAB:
      return "-tcab";
    default:
      return "";
  }
}

}  // namespace standin
