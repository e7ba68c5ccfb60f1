#pragma once
#include <string>

namespace platform {

// The text console. On a terminal it speaks ANSI (cursor moves, clearing,
// 16 foreground colours); otherwise (a pipe, a file, cron, a terminal with
// TERM=dumb) it writes plain text and line ends only. Output is held until FlushConsole, which the screen calls
// once at the end of each of its operations; a failed write goes to the I/O
// failure hook. A flush after a text write acts on a pending break request.

// Decides between the two forms, after opening any closed standard descriptor
// on /dev/null; called once at start-up, before any file is opened.
void StartConsole();

void ClearScreen();  // cursor to column 1, row 1
void MoveCursor(int column, int row);
void ClearToEndOfRow();  // the cursor does not move
void SetColour(int colour);  // 0..15, in DOS order
void RestoreColour();        // the colour the console had at start-up

void WriteText(const std::string& text);
// Text that only makes sense on a live screen (the progress row): left out on a
// plain console, where it still counts as console output for the break check.
void WriteLiveText(const std::string& text);
void WriteLineEnd();
void Bell();

void Pause(int milliseconds);  // flushes first
void FlushConsole();

}  // namespace platform
