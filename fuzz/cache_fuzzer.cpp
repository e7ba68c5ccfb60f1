// Any file as the description cache: checking it never crashes, hangs or reads
// out of bounds; a file found usable holds only whole records, each read back
// the same way again, and written anew from them it is the very same file (so
// no two files give the same cache, and nothing in one goes unchecked). The
// first byte chooses whether the checksums are mended first, so that the
// fields behind them meet the checks as often as the checksums do.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "harvest/description_cache.h"

namespace {

// The context of the seeds in fuzz/corpus/cache.
const std::string kContext = "tarvell fuzz\nLZHEXE N\n";

void Require(bool condition) {
  if (!condition) std::abort();
}

uint32_t Get32(const std::string& file, std::size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(file[at + i])) << (8 * i);
  return value;
}

void Put32(std::string& file, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t Crc(const std::string& file, std::size_t at, std::size_t size) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(file.data() + at), static_cast<uInt>(size)));
}

// Sets the header's and every record's checksum to what its bytes give, as
// far as the lengths lead.
void MendChecksums(std::string& file) {
  constexpr std::size_t kStart = 16;
  if (file.size() < kStart) return;
  const std::size_t header = kStart + Get32(file, 12);
  if (header < kStart || header + 4 > file.size()) return;
  Put32(file, header, Crc(file, 0, header));
  for (std::size_t at = header + 4; at + 8 <= file.size();) {
    const std::size_t length = Get32(file, at);
    if (length == 0 || length > file.size() - at - 8) return;
    Put32(file, at + 4, Crc(file, at + 8, length));
    at += 8 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) MendChecksums(file);
  const harvest::CacheReader read = [&file](uint64_t offset, char* to, std::size_t length) {
    if (offset > file.size() || length > file.size() - offset) return false;
    file.copy(to, length, offset);
    return true;
  };
  std::vector<state::CachedFile> files;
  const harvest::CacheCheck check = harvest::CheckCache(read, file.size(), kContext, files);
  if (check != harvest::CacheCheck::Usable) {
    Require(files.empty());
    return 0;
  }
  std::sort(files.begin(), files.end(),
            [](const state::CachedFile& a, const state::CachedFile& b) { return a.Offset < b.Offset; });
  std::string again = harvest::CacheHeader(kContext);
  for (const state::CachedFile& f : files) {
    harvest::CacheRecord record;
    Require(harvest::ReadCacheRecord(read, file.size(), f.Offset, record));
    Require(record.Stamp.Device == f.Device && record.Stamp.Inode == f.Inode);
    Require(!record.Name.empty());
    Require(record.Outcome.Source != harvest::DescriptionSource::List);
    Require(record.Outcome.Source == harvest::DescriptionSource::Archive || record.Outcome.DescriptionText.empty());
    Require(f.Offset == again.size());
    again += harvest::EncodeCacheRecord(record);
  }
  again += harvest::CacheEnd(files.size());
  Require(again == file);
  return 0;
}
