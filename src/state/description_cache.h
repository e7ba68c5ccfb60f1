#pragma once
#include <cstdint>
#include <vector>

#include "platform/byte_files.h"

namespace state {

// "tarvell.cache" in the working directory: what the archivers gave for each
// file of the last good run, kept so that a file unchanged since is not read
// again. One of the run's own files: never listed, never the catalogue.
extern const char* const DescriptionCacheName;

// Where a file's record lies in the last good run's cache.
struct CachedFile {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  uint64_t Offset = 0;
};

// The cache of this run. Opened by the run driver before the harvest (when the
// CACHE key allows it), looked up by the walk, written by the harvest's commits
// in the walk's order, put in place by the run driver at the end of a good
// run; PlannedExit and the exit handler discard the new one.
struct DescriptionCacheRecord {
  platform::ReadableFile Last;     // the last good run's cache, when it can be used
  std::vector<CachedFile> Files;   // its records, by device and inode
  platform::ReplacingFile Next;    // this run's, while it is written
  uint64_t Kept = 0;               // records written to Next
  int64_t ChangedBefore = 0;       // only files changed before this moment (ns) are kept
};
extern DescriptionCacheRecord DescriptionCache;

}  // namespace state
