#pragma once
#include <string>

#include "platform/clock.h"
#include "platform/text_file.h"

namespace console {

// The run log "tarvell.log": one block of lines per run, appended to across runs.
extern platform::TextFile RunLog;
extern const char* const RunLogName;
extern const char* const VersionBanner;

enum class StampKind { DayLine = 1, TimeOfDay = 2, DateOnly = 3 };

// The stamp most recently built (at most 82 characters) and the clock reading
// it was built from.
extern std::string StampText;
extern platform::ClockReading LastClockReading;

// Opens the log for appending, or creates it when that fails.
bool TryOpenRunLog();

// Reads the clock and replaces StampText with the stamp of that kind. DateOnly
// uses Settings.DateForm.
void LogStamp(StampKind kind);

// The stamp texts for a given reading; pure.
std::string BuildStamp(StampKind kind, const platform::ClockReading& reading, char dateForm);
// The date line of a halt before the configuration is read:
// day name "," month "/" day "/" year " - " hour "-" minute "-" second.
std::string DateLineText(const platform::ClockReading& reading);

// Log lines, each cut to 255 characters. WriteStamped puts StampText first.
void WriteStamped(const std::string& message);
// A fresh TimeOfDay stamp, then the message.
void WriteTimed(const std::string& message);
void WriteBare(const std::string& text);
void CloseRunLog();

}  // namespace console
