/*
 * Carries archive outcomes from one run to the next in a checksummed binary file.
 * OpenDescriptionCache must come first: it checks the last run's file, indexes its records in
 * state::DescriptionCache and starts a new file. TakeCachedOutcome then looks a file up in that
 * index and reads the full record from disk, while KeepOutcome appends records to the new file.
 * KeepDescriptionCache comes last, ends the new file and commits it. Nothing is copied straight
 * from the old file to the new one, so a record survives only if KeepOutcome is called for its
 * file again in this run.
 */
#include "harvest/description_cache.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include "console/run_log.h"
#include "harvest/cache_context.h"
#include "platform/failure.h"
#include "platform/temporaries.h"
#include "state/run_counters.h"
#include "state/settings.h"

namespace harvest {

namespace {
constexpr char kMagic[] = "TRVCACHE";
constexpr std::size_t kMagicLength = 8;
constexpr uint32_t kFormat = 1;
constexpr std::size_t kHeaderStart = kMagicLength + 4 + 4;  // magic, format, context length
constexpr std::size_t kRecordHead = 4 + 4;                 // length, checksum
// A zero where the next record's length would stand, then the record count.
constexpr std::size_t kEndLength = 4 + 8;
constexpr std::size_t kFirstRead = 1024;
constexpr const char* kNotUsed = "description cache not used: ";
constexpr const char* kNotWritten = "description cache not written: ";
constexpr const char* kDamaged = "damaged";
constexpr const char* kNotAFile = "not a regular file";

uint32_t Crc(const char* data, std::size_t size) {
  return static_cast<uint32_t>(
      ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// Takes at most 8 bytes and silently drops the higher ones, so Fits must hold before a record's
// lengths are written. Put(out, 0x0102, 2) appends 02 01.
void Put(std::string& out, uint64_t value, int bytes) {
  char little[8];
  for (int i = 0; i < bytes; ++i) little[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  out.append(little, static_cast<std::size_t>(bytes));
}

uint64_t Get(const char* data, int bytes) {
  uint64_t value = 0;
  // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
  // higher bits.
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  return value;
}

// Reads a record body field by field; every read checks its bounds, and once
// one fails every later one fails too.
class BodyReader {
 public:
  BodyReader(const char* body, std::size_t size) : body_(body), size_(size) {}
  uint64_t Number(int bytes) {
    if (!Has(static_cast<std::size_t>(bytes))) return 0;
    const uint64_t value = Get(body_ + at_, bytes);
    at_ += static_cast<std::size_t>(bytes);
    return value;
  }
  // After a failed length read the length is 0, but Has still answers false because ok_ stays
  // false.
  std::string Text(int lengthBytes) {
    const std::size_t length = static_cast<std::size_t>(Number(lengthBytes));
    if (!Has(length)) return std::string();
    std::string text(body_ + at_, length);
    at_ += length;
    return text;
  }
  bool Whole() const { return ok_ && at_ == size_; }
  bool Ok() const { return ok_; }

 private:
  // at_ never passes size_, so the subtraction cannot wrap.
  bool Has(std::size_t size) {
    if (ok_ && size > size_ - at_) ok_ = false;
    return ok_;
  }
  const char* body_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The fields must be read in exactly the order EncodeCacheRecord writes them; a change of layout
// needs a new kFormat.
bool DecodeBody(const char* body, std::size_t size, CacheRecord& record) {
  BodyReader in(body, size);
  record = CacheRecord();
  platform::FileStamp& stamp = record.Stamp;
  stamp.Device = in.Number(8);
  stamp.Inode = in.Number(8);
  stamp.Size = static_cast<int64_t>(in.Number(8));
  stamp.ModifiedNs = static_cast<int64_t>(in.Number(8));
  stamp.ChangedNs = static_cast<int64_t>(in.Number(8));
  ArchiveOutcome& outcome = record.Outcome;
  outcome.Counts.Zip = static_cast<uint16_t>(in.Number(2));
  outcome.Counts.Arj = static_cast<uint16_t>(in.Number(2));
  outcome.Counts.Lzh = static_cast<uint16_t>(in.Number(2));
  const uint64_t fromArchive = in.Number(1);
  record.Name = in.Text(2);
  // Testing Ok() ends the loop at the first failed read, so a count of 65535 in a short body does
  // not add 65535 empty lines.
  for (uint64_t lines = in.Number(2); in.Ok() && lines > 0; --lines) outcome.LogLines.push_back(in.Text(2));
  outcome.DescriptionText = in.Text(4);
  outcome.Source = fromArchive == 1 ? DescriptionSource::Archive : DescriptionSource::Comment;
  // Leftover bytes, a flag above 1, a text not marked as the archive's, or an empty name each
  // reject the record even though its checksum matched.
  return in.Whole() && fromArchive <= 1 && (fromArchive == 1 || outcome.DescriptionText.empty()) &&
         !record.Name.empty();
}

// Reads the record at `offset`: its body's length, or 0 when it is not whole.
std::size_t ReadRecordAt(const CacheReader& read, uint64_t size, uint64_t offset, CacheRecord& record) {
  if (offset > size || size - offset < kRecordHead) return 0;
  // Most records are short: one read takes the head and the body together.
  std::string bytes(static_cast<std::size_t>(std::min<uint64_t>(kFirstRead, size - offset)), '\0');
  if (!read(offset, &bytes[0], bytes.size())) return 0;
  const std::size_t length = static_cast<std::size_t>(Get(bytes.data(), 4));
  // Checked before the resize, so a damaged length cannot ask for a huge buffer. Zero is refused
  // because it marks the end of the records.
  if (length == 0 || length > kLongestCacheRecord || length > size - offset - kRecordHead) return 0;
  const std::size_t had = bytes.size();
  // With 1024 bytes read, a body of 100 shrinks the buffer to 108 and drops the bytes of later
  // records; a body of 2000 grows it to 2008, and the second read fetches the missing 984.
  bytes.resize(kRecordHead + length);
  if (bytes.size() > had && !read(offset + had, &bytes[had], bytes.size() - had)) return 0;
  const char* body = bytes.data() + kRecordHead;
  if (Crc(body, length) != Get(bytes.data() + 4, 4)) return 0;
  return DecodeBody(body, length, record) ? length : 0;
}

// Whether every length of the record fits its field.
bool Fits(const CacheRecord& record) {
  constexpr std::size_t kShort = 0xFFFF;
  if (record.Name.size() > kShort || record.Outcome.LogLines.size() > kShort) return false;
  std::size_t total = record.Name.size() + record.Outcome.DescriptionText.size();
  for (const std::string& line : record.Outcome.LogLines) {
    if (line.size() > kShort) return false;
    total += line.size() + 2;
  }
  // Half the limit leaves ample room for the fixed fields. A record longer than ReadRecordAt
  // accepts would make the next run reject the whole cache.
  return total < kLongestCacheRecord / 2;
}

// Leaves Offset out, so a key with offset 0 matches every record of that device and inode; hard
// links can give several, under different names.
bool ByFile(const state::CachedFile& a, const state::CachedFile& b) {
  return std::tie(a.Device, a.Inode) < std::tie(b.Device, b.Inode);
}

void LogNotUsed(const std::string& reason) {
  console::WriteTimed(kNotUsed + std::string(state::DescriptionCacheName) + " - " + reason);
}

void LogNotWritten(int err) {
  console::WriteTimed(kNotWritten + std::string(state::DescriptionCacheName) + " - " + platform::ErrorText(err));
}

bool ReadLast(uint64_t offset, char* data, std::size_t size) {
  return state::DescriptionCache.Last.ReadAt(offset, data, size);
}

// The last good run's cache, when it was written in this context and is whole.
void ReadLastCache(const std::string& context) {
  state::DescriptionCacheRecord& cache = state::DescriptionCache;
  const int err = cache.Last.TryOpen(state::DescriptionCacheName);
  // No cache yet, as on a first run, is not worth a log line.
  if (err == ENOENT) return;
  if (err != 0) {
    LogNotUsed(err == EINVAL ? kNotAFile : platform::ErrorText(err));
    return;
  }
  switch (CheckCache(ReadLast, cache.Last.Size(), context, cache.Files)) {
    case CacheCheck::Usable:
      return;
    case CacheCheck::Damaged:
      LogNotUsed(kDamaged);
      break;
    case CacheCheck::OtherContext:
      break;
  }
  // TakeCachedOutcome goes by whether Last is open, so closing it turns lookups off for the run.
  cache.Last.Close();
  cache.Files.clear();
}
}  // namespace

// A context of 10 bytes gives 16 + 10 + 4 = 30 bytes, so the first record starts at offset 30.
std::string CacheHeader(const std::string& context) {
  std::string header(kMagic, kMagicLength);
  Put(header, kFormat, 4);
  Put(header, context.size(), 4);
  header += context;
  Put(header, Crc(header.data(), header.size()), 4);
  return header;
}

std::string EncodeCacheRecord(const CacheRecord& record) {
  const ArchiveOutcome& outcome = record.Outcome;
  // Room for the fixed fields (fewer than 64 bytes) and the texts, so that the
  // record is built in one allocation; the head goes in once the body is there.
  std::size_t room = kRecordHead + 64 + record.Name.size() + outcome.DescriptionText.size();
  for (const std::string& line : outcome.LogLines) room += 2 + line.size();
  std::string out(kRecordHead, '\0');
  out.reserve(room);
  const platform::FileStamp& stamp = record.Stamp;
  Put(out, stamp.Device, 8);
  Put(out, stamp.Inode, 8);
  Put(out, static_cast<uint64_t>(stamp.Size), 8);
  Put(out, static_cast<uint64_t>(stamp.ModifiedNs), 8);
  Put(out, static_cast<uint64_t>(stamp.ChangedNs), 8);
  Put(out, outcome.Counts.Zip, 2);
  Put(out, outcome.Counts.Arj, 2);
  Put(out, outcome.Counts.Lzh, 2);
  // A List source would be written as 0 with its text, which DecodeBody refuses; KeepOutcome
  // changes such an outcome beforehand.
  Put(out, outcome.Source == DescriptionSource::Archive ? 1 : 0, 1);
  Put(out, record.Name.size(), 2);
  out += record.Name;
  Put(out, outcome.LogLines.size(), 2);
  for (const std::string& line : outcome.LogLines) {
    Put(out, line.size(), 2);
    out += line;
  }
  Put(out, outcome.DescriptionText.size(), 4);
  out += outcome.DescriptionText;
  const std::size_t bodySize = out.size() - kRecordHead;
  std::string head;
  Put(head, bodySize, 4);
  Put(head, Crc(out.data() + kRecordHead, bodySize), 4);
  out.replace(0, kRecordHead, head);
  return out;
}

std::string CacheEnd(uint64_t records) {
  std::string end;
  Put(end, 0, 4);
  Put(end, records, 8);
  return end;
}

CacheCheck CheckCache(const CacheReader& read, uint64_t size, const std::string& context,
                      std::vector<state::CachedFile>& files) {
  files.clear();
  char start[kHeaderStart];
  if (size < kHeaderStart || !read(0, start, kHeaderStart) || std::memcmp(start, kMagic, kMagicLength) != 0)
    return CacheCheck::Damaged;
  // Tested before the header's checksum, since another format may lay out everything after this
  // number differently.
  if (Get(start + kMagicLength, 4) != kFormat) return CacheCheck::OtherContext;
  const std::size_t contextLength = static_cast<std::size_t>(Get(start + kMagicLength + 4, 4));
  if (contextLength > kLongestCacheContext || contextLength + 4 > size - kHeaderStart) return CacheCheck::Damaged;
  std::string header(start, kHeaderStart);
  header.resize(kHeaderStart + contextLength + 4);
  if (!read(kHeaderStart, &header[kHeaderStart], contextLength + 4)) return CacheCheck::Damaged;
  const std::size_t headerLength = kHeaderStart + contextLength;
  if (Crc(header.data(), headerLength) != Get(header.data() + headerLength, 4)) return CacheCheck::Damaged;
  // Compared only after the checksum matched, so a damaged context is reported as Damaged and not
  // taken for another one.
  if (header.compare(kHeaderStart, contextLength, context) != 0) return CacheCheck::OtherContext;

  uint64_t offset = headerLength + 4;
  for (;;) {
    char length[4];
    // offset never exceeds size here, because ReadRecordAt accepts only bodies that end within the
    // file.
    if (size - offset < kEndLength || !read(offset, length, 4)) break;
    if (Get(length, 4) == 0) {
      char count[8];
      // Exactly 12 bytes must be left and the count must match, which catches both missing records
      // and anything appended after the end.
      if (size - offset != kEndLength || !read(offset + 4, count, 8) || Get(count, 8) != files.size()) break;
      // TakeCachedOutcome's binary search needs this order.
      std::stable_sort(files.begin(), files.end(), ByFile);
      return CacheCheck::Usable;
    }
    CacheRecord record;
    const std::size_t body = ReadRecordAt(read, size, offset, record);
    if (body == 0) break;
    files.push_back({record.Stamp.Device, record.Stamp.Inode, offset});
    offset += kRecordHead + body;
  }
  files.clear();
  return CacheCheck::Damaged;
}

bool ReadCacheRecord(const CacheReader& read, uint64_t size, uint64_t offset, CacheRecord& record) {
  return ReadRecordAt(read, size, offset, record) != 0;
}

void OpenDescriptionCache() {
  if (state::Settings.Cache == 'N') return;
  state::DescriptionCacheRecord& cache = state::DescriptionCache;
  // With a start at 10 s, KeepOutcome leaves out files whose status changed at 8 s or later.
  cache.ChangedBefore = state::StartTime - kRacyNanoseconds;
  const std::string context = CacheContext();
  ReadLastCache(context);
  // Runs while this run has no temporary of its own yet.
  platform::RemoveAbandonedTemporaries(state::DescriptionCacheName);
  // A failure here leaves Last as it is, so cached outcomes can still be taken though none are
  // kept.
  if (const int err = cache.Next.TryCreateFor(state::DescriptionCacheName)) {
    LogNotWritten(err);
    return;
  }
  cache.Next.Append(CacheHeader(context));
}

bool TakeCachedOutcome(const platform::DirectoryEntry& entry, ArchiveOutcome& outcome) {
  const state::DescriptionCacheRecord& cache = state::DescriptionCache;
  if (!cache.Last.IsOpen()) return false;
  const state::CachedFile key{entry.Stamp.Device, entry.Stamp.Inode, 0};
  const auto found = std::equal_range(cache.Files.begin(), cache.Files.end(), key, ByFile);
  for (auto file = found.first; file != found.second; ++file) {
    CacheRecord record;
    // The index holds only device, inode and offset; size, times and name are compared here from
    // the record itself. outcome is untouched unless all of them match.
    if (ReadCacheRecord(ReadLast, cache.Last.Size(), file->Offset, record) && record.Stamp == entry.Stamp &&
        record.Name == entry.Name) {
      outcome = std::move(record.Outcome);
      return true;
    }
  }
  return false;
}

void KeepOutcome(const platform::DirectoryEntry& entry, const ArchiveOutcome& outcome) {
  state::DescriptionCacheRecord& cache = state::DescriptionCache;
  if (!cache.Next.IsOpen() || outcome.IoError >= 0 || outcome.Transient ||
      entry.Stamp.ChangedNs >= cache.ChangedBefore)
    return;
  CacheRecord record;
  record.Stamp = entry.Stamp;
  record.Name = entry.Name;
  record.Outcome = outcome;
  // Only what the archive gave: the directory's list is read anew every run.
  if (record.Outcome.Source == DescriptionSource::List) {
    record.Outcome.Source = DescriptionSource::Comment;
    record.Outcome.DescriptionText.clear();
  }
  // A record left out costs only its own file's cached outcome in the next run.
  if (!Fits(record)) return;
  cache.Next.Append(EncodeCacheRecord(record));
  // Must rise once per appended record: CacheEnd stores this number, and CheckCache rejects the
  // cache when it differs.
  ++cache.Kept;
}

void KeepDescriptionCache() {
  state::DescriptionCacheRecord& cache = state::DescriptionCache;
  // The old file is closed before TryCommit puts the new one in its place.
  cache.Last.Close();
  cache.Files.clear();
  if (!cache.Next.IsOpen()) return;
  cache.Next.Append(CacheEnd(cache.Kept));
  if (const int err = cache.Next.TryCommit()) LogNotWritten(err);
}

}  // namespace harvest
