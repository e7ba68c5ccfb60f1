#include "in_process.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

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

// Lists every member and fetches the data of those that could be chosen, as
// the reader passes them (it reads forward only).
InProcess ListAndFetch(archive* reader, std::string* data) {
  std::vector<ListedMember> members;
  std::map<std::size_t, Fetched> fetched;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader, &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) return InProcess::Unreadable;
    members.push_back(Listed(entry));
    const ListedMember& member = members.back();
    if (MayBeChosen(member) && member.regular && !member.encrypted) {
      Fetched& bytes = fetched[members.size() - 1];
      bytes.decoded = ReadMember(reader, &bytes.data);
    }
  }
  const std::optional<std::size_t> chosen = ChooseMember(members);
  if (!chosen) return InProcess::NoDescription;
  Fetched& bytes = fetched[*chosen];
  if (!bytes.decoded) return InProcess::Unreadable;
  // A member whose data is not the size it was listed with is not taken.
  if (bytes.data.size() != members[*chosen].size) return InProcess::NoDescription;
  data->swap(bytes.data);
  return InProcess::Taken;
}

archive* OpenReader(int fd, ArchiveFormat format) {
  archive* reader = archive_read_new();
  if (reader == nullptr) return nullptr;
  if (format == ArchiveFormat::Zip)
    archive_read_support_format_zip_seekable(reader);  // the central directory, found after a stub too
  else
    archive_read_support_format_lha(reader);
  if (archive_read_open_fd(reader, fd, 65536) == ARCHIVE_OK) return reader;
  archive_read_free(reader);
  return nullptr;
}

}  // namespace

InProcess ReadInProcess(int fd, ArchiveFormat format, std::string* data) {
  archive* reader = OpenReader(fd, format);
  if (reader == nullptr) return InProcess::Unreadable;
  const InProcess outcome = ListAndFetch(reader, data);
  archive_read_free(reader);
  return outcome;
}

bool PlainPathsOnly(int fd, ArchiveFormat format) {
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  archive* reader = OpenReader(fd, format);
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
