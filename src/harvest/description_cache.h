#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harvest/archive_job.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "state/description_cache.h"

namespace harvest {

// The description cache: what the archivers gave for a file (their whole
// outcome: counts, log lines, the archive's description), kept from one good run to the
// next and given again while the file has the same device, inode, size,
// modification and status-change times, and name. The whole cache holds only
// for the context it was written in (CacheContext); a damaged one is dropped
// whole.

// The run's part, in its order.

// Before the harvest, when the CACHE key allows it: reads the last good run's
// cache (a damaged one is logged once and left unused) and starts this run's.
void OpenDescriptionCache();
// The walk: the outcome kept for this file, when there is one that holds.
bool TakeCachedOutcome(const platform::DirectoryEntry& entry, ArchiveOutcome& outcome);
// The commit, in the walk's order: keeps the file's outcome for the next run,
// unless an I/O failure, a time limit or an archiver that could not be started
// made it, or the file changed so shortly before the run began that a later
// change could keep its times.
void KeepOutcome(const platform::DirectoryEntry& entry, const ArchiveOutcome& outcome);
// At the end of a run that ends with 0: this run's cache takes the last one's
// place. A failure is logged; it never changes how the run ends.
void KeepDescriptionCache();

// The file's format, kept apart from the file so that it can be tested and
// fuzzed alone. All numbers little-endian.
//   header:  "TRVCACHE", format (u32), context length (u32), context,
//            CRC-32 of everything before it (u32)
//   records: length of the body (u32, 1 and up), CRC-32 of the body (u32),
//            body: device, inode (u64), size, mtime, ctime in ns (i64),
//            zip, arj, lzh counts (u16), described by the archive (u8),
//            name (u16 length and bytes), log line count (u16), each line
//            (u16 length and bytes), description (u32 length and bytes)
//   end:     0 (u32), the number of records (u64), and nothing after it

// A change this close before the run's start is too close: a file system
// that keeps coarse times may give a file rewritten a moment later the same.
constexpr int64_t kRacyNanoseconds = 2000000000;
// The longest record and context a cache may hold.
constexpr std::size_t kLongestCacheRecord = 2 * 1024 * 1024;
constexpr std::size_t kLongestCacheContext = 1024 * 1024;

struct CacheRecord {
  platform::FileStamp Stamp;
  std::string Name;
  ArchiveOutcome Outcome;  // never Transient, no I/O failure, no list description
};

std::string CacheHeader(const std::string& context);
std::string EncodeCacheRecord(const CacheRecord& record);
std::string CacheEnd(uint64_t records);

// Reads `size` bytes at `offset` of the cache file; false when it cannot.
using CacheReader = std::function<bool(uint64_t offset, char* data, std::size_t size)>;

enum class CacheCheck { Usable, OtherContext, Damaged };
// Checks a whole cache file of `size` bytes, every bound and every checksum,
// and lists its records by device and inode (only when it is usable).
CacheCheck CheckCache(const CacheReader& read, uint64_t size, const std::string& context,
                      std::vector<state::CachedFile>& files);
// The record at `offset`, checked again; false when it is not whole.
bool ReadCacheRecord(const CacheReader& read, uint64_t size, uint64_t offset, CacheRecord& record);

}  // namespace harvest
