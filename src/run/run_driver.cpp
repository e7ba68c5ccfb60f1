#include "run/run_driver.h"

#include <cmath>
#include <cstdio>

#include "catalogue/entry_index.h"
#include "catalogue/index_sort.h"
#include "catalogue/sorted_writing.h"
#include "console/exit_handler.h"
#include "console/run_log.h"
#include "console/screen.h"
#include "harvest/description_file.h"
#include "harvest/directory_walk.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"
#include "run/archiver_discovery.h"
#include "run/run_state.h"
#include "settings/configuration.h"
#include "settings/help_screen.h"

namespace run {

namespace {
constexpr int kExitNormal = 0;
constexpr int kExitCatalogueNotCreatable = 4;
constexpr int kExitNoRunLog = 6;
constexpr int32_t kSecondsPerDay = 86400;
constexpr int kRunningTimeColumn = 9;
constexpr int kRunningTimeRow = 14;
constexpr int kFinalRow = 21;
constexpr int kFinalPause = 2000;

int32_t ClockSeconds() {
  platform::ClockReading now = platform::ReadClock();
  return SecondsSinceMidnight(now.Hour, now.Minute, now.Second);
}

std::string RightAligned(long value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%*ld", width, value);
  return text;
}

void OpenRunLog() {
  if (console::TryOpenRunLog()) return;
  console::ClearScreen();
  console::WriteScreenLine("");
  console::WriteScreenLine("Tarvell.log can't be created or opened - program halted!");
  PlannedExit(kExitNoRunLog);
}

void WriteRunHeader() {
  console::WriteBare("");
  console::LogStamp(console::StampKind::DayLine);
  console::WriteStamped(console::VersionBanner);
  console::WriteTimed("begin of run...");
}

void ResetHarvestState() {
  ArchiverPrograms = ArchiverProgramsRecord();
  ZipCount = ArjCount = LzhCount = 0;
}

// The catalogue must not be one of the files the run reads or keeps: creating it
// would empty the configuration or the log; the line store, created later, would
// empty it, and the harvest deletes file_id.diz after every archive.
bool NamesARunFile(const std::string& name) {
  return platform::SameFile(name, settings::ConfigFileName) || platform::SameFile(name, console::RunLogName) ||
         platform::NamesWorkFile(name, catalogue::LineStoreName) ||
         platform::NamesWorkFile(name, harvest::DescriptionFileName);
}

void CreateCatalogue() {
  const std::string& name = settings::Settings.OutputFile;
  // Only a catalogue this run has created is erased by an unplanned end; a file
  // of that name the run could not create stays the user's.
  if (!NamesARunFile(name) && CatalogueFile.TryCreate(name)) {
    CatalogueNamed = true;
    return;
  }
  console::ClearScreen();
  console::WriteScreenLine("");
  console::WriteScreenLine("Impossible to create \"" + name + "\" - Program halted!");
  console::WriteScreenLine("");
  console::WriteStamped("Unable to create \"" + name + "\" - Program halted!");
  console::CloseRunLog();
  PlannedExit(kExitCatalogueNotCreatable);
}

[[noreturn]] void EndOfRun() {
  console::WriteStamped(
      StatisticsLine(ZipCount, ArjCount, LzhCount, catalogue::EntryCount));
  CatalogueFile.Close();
  catalogue::RemoveLineStore();

  int32_t elapsed = ElapsedSeconds(StartSeconds, ClockSeconds());
  platform::MoveCursor(kRunningTimeColumn, kRunningTimeRow);
  platform::SetColour(console::kLightMagenta);
  console::WriteScreenLine(RunningTimeLine(elapsed, catalogue::EntryCount));
  platform::MoveCursor(1, kFinalRow);
  platform::Pause(kFinalPause);

  console::WriteTimed("end of run!");
  console::CloseRunLog();
  PlannedExit(kExitNormal);
}
}  // namespace

int32_t ElapsedSeconds(int32_t startSeconds, int32_t endSeconds) {
  int32_t elapsed = endSeconds - startSeconds;
  return elapsed < 0 ? elapsed + kSecondsPerDay : elapsed;  // the run passed midnight
}

std::string StatisticsLine(uint16_t zip, uint16_t arj, uint16_t lzh, int32_t entryCount) {
  int32_t other = entryCount - lzh - arj - zip;
  return "zip: " + RightAligned(zip, 4) + "  arj: " + RightAligned(arj, 4) + "  lzh: " + RightAligned(lzh, 4) +
         "  other: " + RightAligned(other, 4) + "  total: " + RightAligned(entryCount, 4);
}

std::string AverageText(int32_t elapsed, int32_t entryCount) {
  if (entryCount == 0) return "0.0";
  // Tenths, with a half rounded away from zero.
  long long tenths = std::llround(static_cast<double>(elapsed) / entryCount * 10.0);
  std::string text = (tenths < 0 ? "-" : "") + std::to_string(std::llabs(tenths) / 10) + "." +
                     std::to_string(std::llabs(tenths) % 10);
  return text.size() < 3 ? std::string(3 - text.size(), ' ') + text : text;
}

std::string RunningTimeLine(int32_t elapsed, int32_t entryCount) {
  return "Tarvell was running " + std::to_string(elapsed / 60) + " min and " + std::to_string(elapsed % 60) +
         " sec (average time per file: " + AverageText(elapsed, entryCount) + "s).";
}

void PlannedExit(int code) {
  console::DisarmExitHandler();
  platform::EndProcess(code);
}

void RunDriver(int argc, char** argv) {
  platform::KeepCommandLine(argc, argv);
  platform::StartConsole();
  if (settings::WantsVersion()) settings::ShowVersion();
  catalogue::IndexInUse = false;
  console::ArmExitHandler();
  StartSeconds = ClockSeconds();
  console::ClearScreen();

  OpenRunLog();
  WriteRunHeader();
  if (settings::WantsHelp()) settings::ShowHelp();

  ResetHarvestState();
  DiscoverArchivers();
  settings::ReadConfiguration();
  CreateCatalogue();
  settings::ConfigFile.OpenRead(settings::ConfigFileName);
  console::DrawScreenHeader();

  harvest::HarvestDescriptions();
  catalogue::BuildEntryIndex();
  catalogue::SortEntryIndex();
  catalogue::WriteSortedCatalogue();
  EndOfRun();
}

}  // namespace run
