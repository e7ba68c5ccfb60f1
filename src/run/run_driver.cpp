#include "run/run_driver.h"

#include <cmath>
#include <cstdlib>

#include "catalogue/entry_index.h"
#include "catalogue/index_sort.h"
#include "catalogue/sorted_writing.h"
#include "console/exit_handler.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "harvest/directory_walk.h"
#include "outputs/output_writing.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/short_text.h"
#include "run/archiver_discovery.h"
#include "settings/configuration.h"
#include "settings/help_screen.h"
#include "settings/worker_count.h"
#include "state/run_state.h"

namespace run {

namespace {
constexpr int32_t kSecondsPerDay = 86400;
constexpr int kFinalPause = 2000;
constexpr const char* kWorkDirectoryPrefix = "tarvell.";

int32_t SecondsSinceMidnight(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

int32_t ClockSeconds() {
  platform::ClockReading now = platform::ReadClock();
  return SecondsSinceMidnight(now.Hour, now.Minute, now.Second);
}

// A number of the statistics line, right-aligned in four columns.
std::string Count(long value) { return platform::RightAligned(value, 4); }

void OpenRunLog() {
  if (console::TryOpenRunLog()) return;
  console::Halt(console::ExitCode::RunLogNotOpenable,
                {"", "Tarvell.log can't be created or opened - program halted!"}, {});
}

void WriteRunHeader() {
  console::WriteBare("");
  console::LogStamp(console::StampKind::DayLine);
  console::WriteStamped(console::VersionBanner);
  console::WriteTimed("begin of run...");
}

// The catalogue must not be one of the files the run reads or keeps: creating it
// would empty the configuration or the log, and the line store, created later,
// would empty it. file_id.diz is refused too, as the name the archivers write
// (they write it only in their work directory, never beside the list).
bool NamesARunFile(const std::string& name) {
  return platform::SameFile(name, state::ConfigFileName) || platform::SameFile(name, state::RunLogName) ||
         platform::NamesWorkFile(name, state::LineStoreName) ||
         platform::NamesWorkFile(name, state::DescriptionFileName);
}

[[noreturn]] void RefuseCatalogue(const std::string& name) {
  console::Halt(console::ExitCode::CatalogueNotCreatable,
                {"", "Impossible to create \"" + name + "\" - Program halted!", ""},
                {console::Stamped("Unable to create \"" + name + "\" - Program halted!")});
}

// A file the run writes goes under a temporary name beside the one it replaces
// (the target of a link), so that the last good one stays until the new one is
// whole; one that is no regular file (a device, a FIFO) is written directly.
// False when the temporary cannot be made or the old file cannot be written.
bool TryPlaceOutput(const std::string& name, std::string& fileName, std::string& target) {
  const std::string linkTarget = platform::LinkTarget(name);
  const platform::FileKind kind = platform::KindOf(linkTarget);
  if (kind != platform::FileKind::Regular && kind != platform::FileKind::Missing) {
    fileName = name;
    return true;
  }
  if (kind == platform::FileKind::Regular && !platform::CanWrite(linkTarget)) return false;
  if (!platform::TryMakeTemporaryBeside(linkTarget, fileName)) return false;
  target = linkTarget;
  return true;
}

// Either way a list that cannot be written is refused here, before the harvest.
void CreateCatalogue() {
  const std::string& name = state::Settings.OutputFile;
  if (NamesARunFile(name)) RefuseCatalogue(name);
  if (!TryPlaceOutput(name, state::CatalogueFileName, state::CatalogueTarget)) RefuseCatalogue(name);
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
    if (!TryPlaceOutput(name, output.FileName, output.Target)) RefuseCatalogue(name);
    if (output.Target.empty() && !platform::CanWrite(output.FileName)) RefuseCatalogue(name);
    state::KeepListedEntries = true;
  }
}

// The archivers' private directory, in the working directory.
void MakeWorkDirectory() {
  state::RunDirectory = platform::CurrentDirectory();
  state::ArchiverWork.Directory = platform::MakeUniqueDirectory(kWorkDirectoryPrefix);
}

// The complete list, on the disk, takes the place of the last one in one step;
// then each output takes the place of its last one.
void CommitCatalogue() {
  if (!state::CatalogueTarget.empty()) {
    platform::ReplaceFile(state::CatalogueFileName, state::CatalogueTarget);
    state::CatalogueTarget.clear();
  }
  for (state::OutputFileRecord& output : state::OutputFiles) {
    if (output.Target.empty()) continue;
    platform::ReplaceFile(output.FileName, output.Target);
    output.Target.clear();
  }
}

[[noreturn]] void EndOfRun() {
  console::WriteStamped(StatisticsLine(state::ZipCount, state::ArjCount, state::LzhCount, state::EntryCount));
  if (!state::CatalogueTarget.empty()) state::CatalogueFile.Sync();
  state::CatalogueFile.Close();
  catalogue::RemoveLineStore();

  int32_t elapsed = ElapsedSeconds(state::StartSeconds, ClockSeconds());
  console::ShowRunningTime(RunningTimeLine(elapsed, state::EntryCount));
  // The last break check is behind: from here on the run ends with 0.
  CommitCatalogue();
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
  state::StartClock = platform::ReadClock();
  state::StartSeconds = SecondsSinceMidnight(state::StartClock.Hour, state::StartClock.Minute, state::StartClock.Second);
  console::ClearScreen();

  OpenRunLog();
  WriteRunHeader();
  if (settings::WantsHelp()) settings::ShowHelp();

  DiscoverArchivers();
  settings::ReadConfiguration();
  settings::ReadWorkerCount();
  CreateCatalogue();
  PrepareOutputs();
  MakeWorkDirectory();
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
