/*
 * Holds the storage behind the extern declarations of the state headers, so the phases of a run
 * hand their results to each other through these variables. The release functions work on
 * EntryIndex, whose slots own their entries: emptying a slot frees its entry. ResetRunState
 * repeats the start-up values by hand, so a record added here, or a changed initial value, needs
 * the matching line there.
 */
#include "state/run_state.h"

namespace state {

int32_t StartSeconds = 0;
int64_t StartTime = 0;
platform::ClockReading StartClock;
uint32_t ZipCount = 0;
uint32_t ArjCount = 0;
uint32_t LzhCount = 0;

ArchiverProgramsRecord ArchiverPrograms;
ArchiveReaderRecord ArchiveReader;
std::set<std::string> ArchiverStartFailures;
SettingsRecord Settings;

platform::TextFile ConfigFile;
std::string ConfigFileName;

platform::TextFile RunLog;
const char* const RunLogName = "tarvell.log";
std::string StampText;
platform::ClockReading LastClockReading;

std::size_t WorkerCount = 1;
platform::WorkerPool* HarvestWorkers = nullptr;

const char* const DescriptionFileName = "file_id.diz";

const char* const DescriptionCacheName = "tarvell.cache";
DescriptionCacheRecord DescriptionCache;

platform::TextFile CatalogueFile;
std::string CatalogueFileName;
std::string CatalogueTarget;
platform::DeviceOutput CatalogueOutput;

WorkRecord ArchiverWork;
std::string RunDirectory;

EntryIndexTable EntryIndex;
int32_t EntryCount = 0;
// Slots count from 1, so 1 to an EntryCount of 0 is an empty range.
int32_t WriteIndex = 1;
bool IndexInUse = false;
platform::RecordFile LineStore(sizeof(LineRecord));
const char* const LineStoreName = "tarvell.tmp";
bool LineStoreNamed = false;

bool KeepListedEntries = false;
std::vector<ListedEntry> ListedEntries;
std::vector<int32_t> ListOrder;
std::vector<SearchedDirectory> SearchedDirectories;
std::array<OutputFileRecord, kOutputKinds> OutputFiles;

void ReleaseEntries(int32_t first, int32_t last) {
  // The range is cut to the slots that exist: with 4 slots, 3 to 5 releases 3 and 4. An already
  // empty slot is left as it is. first must be at least 1, since slot 0 would index before the
  // vector.
  const int32_t slots = static_cast<int32_t>(EntryIndex.Slots.size());
  for (int32_t slot = first; slot <= last && slot <= slots; ++slot) EntryIndex[slot].reset();
}

void ClearEntryIndex() {
  EntryIndex.Slots.clear();
  // clear() keeps the vector's capacity; this asks for that memory back too.
  EntryIndex.Slots.shrink_to_fit();
}

void ReleaseHeldEntries() {
  // The sorted writing has emptied the slots below WriteIndex, so the release starts there.
  if (IndexInUse) ReleaseEntries(WriteIndex, EntryCount);
}

void ResetRunState() {
  StartSeconds = 0;
  StartTime = 0;
  StartClock = platform::ClockReading();
  ZipCount = ArjCount = LzhCount = 0;
  ArchiverPrograms = ArchiverProgramsRecord();
  ArchiveReader = ArchiveReaderRecord();
  ArchiverStartFailures.clear();
  Settings = SettingsRecord();
  ConfigFile.TryClose();
  ConfigFileName.clear();
  RunLog.TryClose();
  StampText.clear();
  LastClockReading = platform::ClockReading();
  WorkerCount = 1;
  // Drops the pointer without stopping the pool, which stays the harvest's task.
  HarvestWorkers = nullptr;
  CatalogueFile.TryClose();
  CatalogueFileName.clear();
  CatalogueTarget.clear();
  CatalogueOutput.TryClose();
  ArchiverWork.Directory.clear();
  // One slot, to match the WorkerCount of 1 set above.
  ArchiverWork.Archivers.Reset(1);
  RunDirectory.clear();
  DescriptionCache.Last.Close();
  DescriptionCache.Files.clear();
  DescriptionCache.Next.Discard();
  DescriptionCache.Kept = 0;
  DescriptionCache.ChangedBefore = 0;
  ClearEntryIndex();
  EntryCount = 0;
  WriteIndex = 1;
  IndexInUse = false;
  LineStore.TryClose();
  LineStoreNamed = false;
  KeepListedEntries = false;
  ListedEntries.clear();
  ListOrder.clear();
  SearchedDirectories.clear();
  for (OutputFileRecord& output : OutputFiles) {
    output.Name.clear();
    output.FileName.clear();
    output.Target.clear();
    output.Device.TryClose();
  }
}

}  // namespace state
