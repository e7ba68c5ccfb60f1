#pragma once
#include <cstdint>
#include <string>

namespace console {

// Screen colours (DOS text-mode numbers).
constexpr int kCyan = 3;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

// The progress row and the column of its counter.
constexpr int kProgressRow = 12;
constexpr int kCounterColumn = 42;

void ClearScreen();
// Writes the text and ends the line.
void WriteScreenLine(const std::string& text);

// Version line, "file: " label and Ctrl-Break hint.
void DrawScreenHeader();
// The name of the file being harvested, at column 37 of the progress row.
void ShowCurrentFile(const std::string& name);
// Clears the progress row from column 1 to its end.
void ClearProgressRow();
// A phase label ("scan #", "sort #", "write #") on the progress row.
void ShowPhaseLabel(int column, const std::string& label);
// The progress number at column 42 of the progress row.
void ShowCounter(int32_t count);

}  // namespace console
