#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace console {

// The screen: the only user of the platform console. It holds every position and
// colour the program uses; each operation below writes its field and flushes
// once at its end, which is also where a pending break request is acted on.

// Decides once what kind of console the program has; at start-up.
void StartScreen();
void ClearScreen();

// Clears the screen and writes the lines from row 1 in the start-up colour:
// the halt messages and the attrib warning.
void ShowMessage(const std::vector<std::string>& lines);
// One line where the cursor stands, the screen left as it is: the version.
void ShowPlainLine(const std::string& line);
// The help screen: the version in light green, then the lines in light blue;
// white afterwards.
void ShowHelpScreen(const std::vector<std::string>& lines);

// Version line, "file: " label and Ctrl-Break hint.
void DrawScreenHeader();
// The current file's name as its field shows it: printable, and cut to the 44
// columns left in the row, counted in characters (a long name would run onto
// the rows below).
std::string CurrentFileField(const std::string& name);
// The name of the file being harvested, on the progress row.
void ShowCurrentFile(const std::string& name);

// A line about the harvest (a directory that could not be searched) on the row
// below the progress row, in light red; the latest one stays.
void ShowWarning(const std::string& line);

// The label of a phase on the progress row; the scan label clears the row first.
enum class Phase { Scan, Sort, Write };
void ShowPhaseLabel(Phase phase);
// The progress number on the progress row.
void ShowCounter(int32_t count);

// The running-time line at the end of the run; the cursor is left below it.
void ShowRunningTime(const std::string& line);
// Two line ends, then the text centred on a line of its own: the entry limit.
void ShowLimitMessage(const std::string& text);
// The interrupt box in white with the cause at the end of its sentence.
void ShowInterruptBox(const std::string& causeText);
void RestoreStartColour();

void Pause(int milliseconds);

}  // namespace console
