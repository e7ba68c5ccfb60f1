/*
 * Ends the program after a failure, a break or a planned halt, and removes what the run had only
 * half made. Once armed, the hooks lead failed operations, break signals, exhausted memory and
 * std::terminate to ExitHandler, which stops the archivers, shows and logs the cause, closes the
 * files and erases the work files. Halt writes its messages and hands over to PlannedExit, which
 * erases the same work files but shows no box. Both ways clear the flag armed before their
 * cleanup, so that a failure there cannot start a second one.
 */
#include "console/exit_handler.h"

#include <csignal>
#include <exception>
#include <new>

#include "console/run_log.h"
#include "console/screen.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "state/run_state.h"

namespace console {

namespace {
constexpr const char* kSignalCause = "signal ";
constexpr const char* kSignalLogLine = "Program halted by signal ";

bool armed = false;

std::string CauseText(TerminationCause cause, int code) {
  switch (cause) {
    case TerminationCause::CtrlBreak: return "Ctrl-Break";
    case TerminationCause::Signal: return kSignalCause + platform::SignalName(code);
    case TerminationCause::IoError: return "I/O Error " + std::to_string(code);
    case TerminationCause::RuntimeError: return "Runtime Error " + std::to_string(code);
  }
  return std::string();
}

// The box shows a failure's number, the log does not: code 5 reads "I/O Error 5" on the screen and
// "Program halted by I/O error" in the log.
std::string CauseLogLine(TerminationCause cause, int code) {
  switch (cause) {
    case TerminationCause::CtrlBreak: return "Program halted by operator with \"Ctrl-Break\"";
    case TerminationCause::Signal: return kSignalLogLine + platform::SignalName(code);
    case TerminationCause::IoError: return "Program halted by I/O error";
    case TerminationCause::RuntimeError: return "Program halted by Runtime error";
  }
  return "";
}

[[noreturn]] void EndWith(ExitCode code) { platform::EndProcess(static_cast<int>(code)); }

void OnIoFailure(int code) {
  if (armed) ExitHandler(TerminationCause::IoError, code);
}

// No else is needed between the two calls, since ExitHandler does not return.
void OnBreak(int signal) {
  if (!armed) return;
  if (signal == SIGINT) ExitHandler(TerminationCause::CtrlBreak);
  ExitHandler(TerminationCause::Signal, signal);
}

// The files of the run that are no result: a list or an output not yet
// complete (the last good ones stay), a description cache not yet complete,
// and the archivers' work directory.
void EraseWorkFiles() {
  if (!state::CatalogueTarget.empty()) platform::TryDeleteRegularFile(state::CatalogueFileName);
  for (const state::OutputFileRecord& output : state::OutputFiles)
    if (!output.Target.empty()) platform::TryDeleteRegularFile(output.FileName);
  state::DescriptionCache.Next.Discard();
  platform::RemoveTree(state::ArchiverWork.Directory);
}

// Every running archiver's process group is ended and the workers stop, so
// that nothing goes on running and no worker touches what the cleanup removes.
void EndArchivers() {
  state::ArchiverWork.Archivers.EndAll();
  if (state::HarvestWorkers) state::HarvestWorkers->Stop();
}

// A new-handler that simply returned would be called again by operator new; this one ends the
// process instead.
void OnOutOfMemory() { ExitHandler(TerminationCause::RuntimeError, kOutOfMemoryCode); }

void OnTerminate() { ExitHandler(TerminationCause::RuntimeError, kFatalErrorCode); }
}  // namespace

void ArmExitHandler() {
  armed = true;
  platform::SetIoFailureHook(OnIoFailure);
  platform::SetBreakHook(OnBreak);
  platform::InstallBreakSignals();
  std::set_new_handler(OnOutOfMemory);
  std::set_terminate(OnTerminate);
}

void DisarmExitHandler() { armed = false; }

void ExitHandler(TerminationCause cause, int code) {
  // Memory running out during the cleanup comes back here with the flag cleared, and the process
  // ends at once.
  if (!armed) EndWith(ExitCode::Interrupted);
  armed = false;
  EndArchivers();

  ShowInterruptBox(CauseText(cause, code));
  // Has to come before the run log is closed below.
  WriteTimed(CauseLogLine(cause, code));
  RestoreStartColour();

  state::RunLog.TryClose();
  state::ConfigFile.TryClose();
  state::CatalogueFile.TryClose();
  state::CatalogueOutput.TryClose();
  for (state::OutputFileRecord& output : state::OutputFiles) output.Device.TryClose();
  state::LineStore.TryClose();

  // Only files are erased: a catalogue named /dev/null stays a device.
  EraseWorkFiles();
  if (state::LineStoreNamed) platform::TryDeleteRegularFile(state::LineStoreName);

  state::ReleaseHeldEntries();
  EndWith(ExitCode::Interrupted);
}

void PlannedExit(ExitCode code) {
  // Comes first, so that the I/O and break hooks can no longer replace the planned code by
  // Interrupted.
  DisarmExitHandler();
  EndArchivers();
  EraseWorkFiles();
  EndWith(code);
}

void Halt(ExitCode code, const std::vector<std::string>& screenLines, const std::vector<std::string>& logLines) {
  // ShowMessage clears the screen even for no lines, hence the test.
  if (!screenLines.empty()) ShowMessage(screenLines);
  for (const std::string& line : logLines) WriteBare(line);
  CloseRunLog();
  PlannedExit(code);
}

}  // namespace console
