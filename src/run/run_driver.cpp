#include "run/run_driver.h"

#include <cmath>
#include <cstdlib>

#include "catalogue/entry_index.h"
#include "catalogue/index_sort.h"
#include "catalogue/sorted_writing.h"
#include "console/exit_handler.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "harvest/description_cache.h"
#include "harvest/directory_walk.h"
#include "outputs/output_writing.h"
#include "platform/clock.h"
#include "platform/device_output.h"
#include "platform/directory_lock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/short_text.h"
#include "platform/temporaries.h"
#include "run/archiver_discovery.h"
#include "run/reader_discovery.h"
#include "settings/configuration.h"
#include "settings/help_screen.h"
#include "settings/worker_count.h"
#include "state/run_state.h"

namespace run {

namespace {
constexpr int32_t kSecondsPerDay = 86400;
constexpr int kFinalPause = 2000;
constexpr const char* kWorkDirectoryPrefix = "tarvell.";
constexpr const char* kPrivateCatalogueName = "catalogue";
// The private files of outputs that go to a device or a FIFO.
constexpr const char* kPrivateOutputNames[state::kOutputKinds] = {"list.txt", "page.html", "data.json", "new.lst"};
constexpr const char* kWaitingForTheOtherRun = "waiting for the run in this directory to end";

int32_t SecondsSinceMidnight(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

int32_t ClockSeconds() {
  platform::ClockReading now = platform::ReadClock();
  return SecondsSinceMidnight(now.Hour, now.Minute, now.Second);
}

// A number of the statistics line, right-aligned in four columns.
std::string Count(long value) { return platform::RightAligned(value, 4); }

// One run at a time in a working directory, before anything in it is touched:
// a second run waits for the first to end, and says so once on the screen (in
// the log, which is not open yet, once it is). A break while it waits ends it,
// with nothing changed. True when it waited, with the time it began to.
bool TakeWorkingDirectory(platform::ClockReading& waitBegan) {
  bool waited = false;
  platform::LockCurrentDirectory([&] {
    waited = true;
    waitBegan = platform::ReadClock();
    console::ShowPlainLine(kWaitingForTheOtherRun);
  });
  if (waited) console::ClearScreen();
  return waited;
}

void OpenRunLog() {
  if (console::TryOpenRunLog()) return;
  console::Halt(console::ExitCode::RunLogNotOpenable,
                {"", "Tarvell.log can't be created or opened - program halted!"}, {});
}

// `waitBegan`: when the run began to wait for another one; null when it did not.
void WriteRunHeader(const platform::ClockReading* waitBegan) {
  console::WriteBare("");
  console::LogStamp(console::StampKind::DayLine);
  console::WriteStamped(console::VersionBanner);
  if (waitBegan) console::WriteTimedAt(*waitBegan, kWaitingForTheOtherRun);
  console::WriteTimed("begin of run...");
}

// The catalogue must not be one of the files the run reads or keeps: creating it
// would empty the configuration or the log, and the line store, created later,
// would empty it, and the description cache replaces itself. file_id.diz is
// refused too, as the name the archivers write (they write it only in their
// work directory, never beside the list).
bool NamesARunFile(const std::string& name) {
  return platform::SameFile(name, state::ConfigFileName) || platform::SameFile(name, state::RunLogName) ||
         platform::NamesWorkFile(name, state::LineStoreName) ||
         platform::NamesWorkFile(name, state::DescriptionFileName) ||
         platform::NamesWorkFile(name, state::DescriptionCacheName);
}

[[noreturn]] void RefuseCatalogue(const std::string& name) {
  console::Halt(console::ExitCode::CatalogueNotCreatable,
                {"", "Impossible to create \"" + name + "\" - Program halted!", ""},
                {console::Stamped("Unable to create \"" + name + "\" - Program halted!")});
}

// Places a file the run writes (the list or an output beside it): one that is
// no regular file is opened in `device`, and `fileName` is a private file of
// that name in the work directory; else `fileName` is a temporary beside its
// target, which `target` then names. One that cannot be written is refused.
void PlaceOutput(const std::string& name, const char* privateName, platform::DeviceOutput& device,
                 std::string& fileName, std::string& target) {
  if (platform::KindOf(name) == platform::FileKind::Other) {
    if (!device.TryOpen(name)) RefuseCatalogue(name);
    fileName = state::ArchiverWork.Directory + "/" + privateName;
    return;
  }
  const std::string linkTarget = platform::LinkTarget(name);
  const platform::FileKind kind = platform::KindOf(linkTarget);
  if (kind != platform::FileKind::Regular && kind != platform::FileKind::Missing) RefuseCatalogue(name);
  if (kind == platform::FileKind::Regular && !platform::CanWrite(linkTarget)) RefuseCatalogue(name);
  platform::RemoveAbandonedTemporaries(linkTarget);
  std::string temporary;
  if (!platform::TryMakeTemporaryBeside(linkTarget, temporary)) RefuseCatalogue(name);
  fileName = temporary;
  target = linkTarget;
}

// The finished file, given to its device or put in the place of the one it
// replaces in one step.
void CommitOutput(platform::DeviceOutput& device, const std::string& fileName, std::string& target) {
  if (device.IsOpen()) {
    device.WriteContentsOf(fileName);
    device.Close();
  }
  if (target.empty()) return;
  platform::ReplaceFile(fileName, target);
  target.clear();
}

// The list is written under a temporary name beside the one it replaces (the
// target of a link), so that the last good list stays until the new one is
// whole; the temporary lists that killed runs left there go first. A FILE that
// is no regular file (a device, a FIFO) cannot be read back: the run works on a
// private copy in its work directory and writes the finished list into FILE at
// the end. Either way a list that cannot be written is refused here, before the
// harvest; so is a FIFO that nobody reads, which would hold the run for ever.
void CreateCatalogue() {
  const std::string& name = state::Settings.OutputFile;
  if (NamesARunFile(name)) RefuseCatalogue(name);
  PlaceOutput(name, kPrivateCatalogueName, state::CatalogueOutput, state::CatalogueFileName, state::CatalogueTarget);
  if (!state::CatalogueFile.TryCreate(state::CatalogueFileName)) RefuseCatalogue(name);
}

// The outputs beside the list, each placed as the list is and refused as it
// is, before the harvest; nor may one be the list or another output. Their
// entries are kept from the harvest on only when one of them is written.
void PrepareOutputs() {
  const state::SettingsRecord& s = state::Settings;
  const std::string* names[state::kOutputKinds] = {&s.Utf8File, &s.HtmlFile, &s.JsonFile, &s.NewFile};
  for (int kind = 0; kind < state::kOutputKinds; ++kind) {
    const std::string& name = *names[kind];
    if (name.empty()) continue;
    if (NamesARunFile(name) || platform::SamePlace(name, s.OutputFile)) RefuseCatalogue(name);
    for (int earlier = 0; earlier < kind; ++earlier)
      if (!names[earlier]->empty() && platform::SamePlace(name, *names[earlier])) RefuseCatalogue(name);
    state::OutputFileRecord& output = state::OutputFiles[kind];
    output.Name = name;
    PlaceOutput(name, kPrivateOutputNames[kind], output.Device, output.FileName, output.Target);
    state::KeepListedEntries = true;
  }
}

// The archivers' private directory, in the working directory; the ones that
// killed runs left there go first.
void MakeWorkDirectory() {
  state::RunDirectory = platform::CurrentDirectory();
  platform::RemoveAbandonedDirectories(kWorkDirectoryPrefix);
  state::ArchiverWork.Directory = platform::MakeUniqueDirectory(kWorkDirectoryPrefix);
}

// The complete list, on the disk, takes the place of the last one in one step;
// a FILE that is no regular file gets it written into it. Then each output
// beside the list, in the same way.
void CommitCatalogue() {
  CommitOutput(state::CatalogueOutput, state::CatalogueFileName, state::CatalogueTarget);
  for (state::OutputFileRecord& output : state::OutputFiles) CommitOutput(output.Device, output.FileName, output.Target);
}

[[noreturn]] void EndOfRun() {
  console::WriteStamped(StatisticsLine(state::ZipCount, state::ArjCount, state::LzhCount, state::EntryCount));
  if (!state::CatalogueTarget.empty()) state::CatalogueFile.Sync();
  state::CatalogueFile.Close();
  catalogue::RemoveLineStore();

  int32_t elapsed = ElapsedSeconds(state::StartSeconds, ClockSeconds());
  console::ShowRunningTime(RunningTimeLine(elapsed, state::EntryCount));
  // The last break check is behind: from here on the run ends with 0, unless
  // a device or FIFO cannot take the whole list (or its reader is too slow for
  // the one who stops the run).
  CommitCatalogue();
  harvest::KeepDescriptionCache();
  console::Pause(kFinalPause);

  console::WriteTimed("end of run!");
  console::CloseRunLog();
  console::PlannedExit(console::ExitCode::Ok);
}
}  // namespace

int32_t ElapsedSeconds(int32_t startSeconds, int32_t endSeconds) {
  int32_t elapsed = endSeconds - startSeconds;
  return elapsed < 0 ? elapsed + kSecondsPerDay : elapsed;  // the run passed midnight
}

std::string StatisticsLine(uint32_t zip, uint32_t arj, uint32_t lzh, int32_t entryCount) {
  const int64_t other = static_cast<int64_t>(entryCount) - lzh - arj - zip;
  return "zip: " + Count(zip) + "  arj: " + Count(arj) + "  lzh: " + Count(lzh) + "  other: " + Count(other) +
         "  total: " + Count(entryCount);
}

std::string AverageText(int32_t elapsed, int32_t entryCount) {
  if (entryCount == 0) return "0.0";
  // Tenths, with a half rounded away from zero.
  long long tenths = std::llround(static_cast<double>(elapsed) / entryCount * 10.0);
  std::string text = (tenths < 0 ? "-" : "") + std::to_string(std::llabs(tenths) / 10) + "." +
                     std::to_string(std::llabs(tenths) % 10);
  return platform::RightAligned(text, 3);
}

std::string RunningTimeLine(int32_t elapsed, int32_t entryCount) {
  return "Tarvell was running " + std::to_string(elapsed / 60) + " min and " + std::to_string(elapsed % 60) +
         " sec (average time per file: " + AverageText(elapsed, entryCount) + "s).";
}

void RunDriver(int argc, char** argv) {
  platform::KeepCommandLine(argc, argv);
  console::StartScreen();
  if (settings::WantsVersion()) settings::ShowVersion();
  state::ResetRunState();
  console::ArmExitHandler();
  console::ClearScreen();
  platform::ClockReading waitBegan;
  const bool waited = TakeWorkingDirectory(waitBegan);
  state::StartClock = platform::ReadClock();
  state::StartSeconds = SecondsSinceMidnight(state::StartClock.Hour, state::StartClock.Minute, state::StartClock.Second);
  state::StartTime = platform::WallClockNanoseconds();

  OpenRunLog();
  WriteRunHeader(waited ? &waitBegan : nullptr);
  if (settings::WantsHelp()) settings::ShowHelp();

  DiscoverArchivers();
  IdentifyArchiveReader();
  settings::ReadConfiguration();
  settings::ReadWorkerCount();
  MakeWorkDirectory();
  CreateCatalogue();
  harvest::OpenDescriptionCache();
  PrepareOutputs();
  state::ConfigFile.OpenRead(state::ConfigFileName);
  console::DrawScreenHeader();

  harvest::HarvestDescriptions();
  catalogue::BuildEntryIndex();
  catalogue::SortEntryIndex();
  catalogue::WriteSortedCatalogue();
  outputs::WriteOutputs();
  EndOfRun();
}

}  // namespace run
