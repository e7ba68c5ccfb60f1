#pragma once
#include <string>

#include "platform/clock.h"

namespace console {

// The run log's operations; the log file and the stamp are in state/run_log.h.
extern const char* const VersionBanner;

enum class StampKind { DayLine = 1, TimeOfDay = 2, DateOnly = 3 };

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
// Month, day and year in two digits each, joined by "-": day first for the
// date form 'F', month first for any other.
std::string DateText(unsigned year, unsigned month, unsigned day, char dateForm);

// StampText followed by the message.
std::string Stamped(const std::string& message);

// Log lines, each cut to 255 characters. WriteStamped puts StampText first.
void WriteStamped(const std::string& message);
// A fresh TimeOfDay stamp, then the message.
void WriteTimed(const std::string& message);
// The TimeOfDay stamp of an earlier reading, then the message: what began
// before the log was open.
void WriteTimedAt(const platform::ClockReading& reading, const std::string& message);
void WriteBare(const std::string& text);
void CloseRunLog();

}  // namespace console
