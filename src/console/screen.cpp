/*
 * Draws the program's screen at fixed rows and columns of the platform console. An operation
 * places the cursor, sets a colour, writes its text and flushes. Row 12 is shared: it first holds
 * the file label and the current name, then the phase label and the counter, so the scan label has
 * to clear it. For the interrupt box the cause is put into the text of its row before that row is
 * written, which ties the box's lines to the row and column constants.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/run_log.h"
#include "platform/console.h"
#include "platform/short_text.h"

namespace console {

namespace {
// Screen colours (DOS text-mode numbers).
constexpr int kCyan = 3;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

constexpr int kVersionRow = 2;
constexpr int kProgressRow = 12;
// The six characters of "file: " take columns 31 to 36, so the name starts in column 37; a longer
// label needs kCurrentFileColumn moved too.
constexpr int kFileLabelColumn = 31;
constexpr int kCurrentFileColumn = 37;
constexpr int kCounterColumn = 42;
constexpr int kScreenColumns = 80;
constexpr int kWarningRow = 16;
constexpr int kHintRow = 20;
constexpr int kRunningTimeColumn = 9;
constexpr int kRunningTimeRow = 14;
constexpr int kFinalRow = 21;
constexpr int kBoxColumn = 12;
constexpr int kBoxFirstRow = 8;
constexpr int kCauseColumn = 50;
// The fifth line of the box, 8 + 4. A change to kBoxFirstRow or to the lines above the cause has
// to be followed here, or the cause lands in another line.
constexpr int kCauseRow = 12;
constexpr int kBoxFinalRow = 20;
constexpr std::size_t kFrameBytes = 3;  // one frame character in UTF-8
constexpr std::size_t kCentredWidth = 78;

constexpr const char* kFileLabel = "file: ";
constexpr const char* kBreakHint = "Hit <CTRL+BREAK> (as many times as needed) to interrupt the program";

struct PhaseLabel {
  int column;
  const char* text;
};
// "write #" starts one column to the left, so that all three end in column 41.
constexpr PhaseLabel kPhaseLabels[] = {{36, "scan #"}, {36, "sort #"}, {35, "write #"}};

// Ten lines of 58 characters; the frame in UTF-8.
static_assert(sizeof(TARVELL_VERSION) == sizeof("1.01"), "the interrupt box has room for a version of 4 characters");
// A line with text has 62 bytes for its 58 columns, since each of its two frame characters takes
// three bytes. The blanks after "interrupted by" are the room that WithCause fills.
const char* const kInterruptBox[] = {
    "╔════════════════════════════════════════════════════════╗",
    "║    Tarvell v" TARVELL_VERSION "             interrupt box             ║",
    "╠════════════════════════════════════════════════════════╣",
    "║                                                        ║",
    "║ The program has been interrupted by                    ║",
    "║                                                        ║",
    "║ All the generated files except \"Tarvell.Log\" will be   ║",
    "║ removed from the disk to avoid storing bad files on it.║",
    "║                                                        ║",
    "╚════════════════════════════════════════════════════════╝",
};

// An empty text still gives its line end, which is how blank rows are made.
void Line(const std::string& text) {
  if (!text.empty()) platform::WriteText(text);
  platform::WriteLineEnd();
}

// A text with a space added at both ends until it is at least 78 characters long.
std::string Centred(std::string text) {
  while (text.size() < kCentredWidth) text = " " + text + " ";
  // Blanks come in pairs, so a text of odd length ends at 79: 51 characters get 14 on each side.
  return text;
}

// The box's cause row with the cause written from column 50 over its blanks, so
// that a plain console gets the whole sentence on one line too.
std::string WithCause(const std::string& line, const std::string& causeText) {
  // A byte offset, not a column: 3 + (50 - 12 - 1) is 40.
  const std::size_t at = kFrameBytes + (kCauseColumn - kBoxColumn - 1);
  const std::size_t room = line.size() - at - kFrameBytes;
  std::string result = line;
  // As many blanks go as characters come in, so the right frame stays in place. The room is 62 -
  // 40 - 3 = 19 bytes: "Runtime Error 203" takes 17 of them, and a longer cause is cut.
  result.replace(at, std::min(causeText.size(), room), causeText.substr(0, room));
  return result;
}

void ClearProgressRow() {
  platform::MoveCursor(1, kProgressRow);
  platform::ClearToEndOfRow();
}
}  // namespace

void StartScreen() { platform::StartConsole(); }

void ClearScreen() {
  platform::ClearScreen();
  platform::FlushConsole();
}

void ShowMessage(const std::vector<std::string>& lines) {
  platform::ClearScreen();
  for (const std::string& line : lines) Line(line);
  platform::FlushConsole();
}

void ShowPlainLine(const std::string& line) {
  Line(line);
  platform::FlushConsole();
}

void ShowHelpScreen(const std::vector<std::string>& lines) {
  platform::ClearScreen();
  platform::SetColour(kLightGreen);
  Line("");
  Line(VersionBanner);
  Line("");
  platform::SetColour(kLightBlue);
  for (const std::string& line : lines) Line(line);
  platform::SetColour(kWhite);
  platform::FlushConsole();
}

void DrawScreenHeader() {
  platform::MoveCursor(1, kVersionRow);
  platform::SetColour(kLightGreen);
  Line(VersionBanner);
  platform::MoveCursor(kFileLabelColumn, kProgressRow);
  platform::SetColour(kYellow);
  platform::WriteLiveText(kFileLabel);
  platform::SetColour(kYellow);
  platform::MoveCursor(1, kHintRow);
  Line(kBreakHint);
  platform::SetColour(kWhite);
  platform::FlushConsole();
}

// Counts the first byte of each UTF-8 character and stops at the 45th, as 80 - 37 + 1 is 44. The
// cut falls before that byte, so no character is split; a name of 44 characters or fewer comes
// back whole.
std::string CurrentFileField(const std::string& name) {
  const std::string text = platform::Printable(name);
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool continues = (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;  // inside a UTF-8 character
    if (!continues && ++characters > kScreenColumns - kCurrentFileColumn + 1) return text.substr(0, at);
  }
  return text;
}

void ShowCurrentFile(const std::string& name) {
  platform::MoveCursor(kCurrentFileColumn, kProgressRow);
  // Takes away the tail of a longer name shown before.
  platform::ClearToEndOfRow();
  platform::SetColour(kCyan);
  platform::WriteLiveText(CurrentFileField(name));
  platform::SetColour(kWhite);
  platform::FlushConsole();
}

void ShowWarning(const std::string& line) {
  platform::MoveCursor(1, kWarningRow);
  platform::ClearToEndOfRow();
  platform::SetColour(kLightRed);
  Line(line);
  platform::SetColour(kWhite);
  platform::FlushConsole();
}

void ShowPhaseLabel(Phase phase) {
  // The label and name of the current file still stand on the row. The later labels need no
  // clearing, as they cover "scan #" in its own columns.
  if (phase == Phase::Scan) ClearProgressRow();
  // The phase's value is the index, so kPhaseLabels has to keep the order Scan, Sort, Write.
  const PhaseLabel& label = kPhaseLabels[static_cast<int>(phase)];
  platform::MoveCursor(label.column, kProgressRow);
  platform::SetColour(kLightRed);
  platform::WriteLiveText(label.text);
  platform::SetColour(kWhite);
  platform::FlushConsole();
}

void ShowCounter(int32_t count) {
  platform::MoveCursor(kCounterColumn, kProgressRow);
  // Without this a shorter number would keep digits of the last one: 9 after 1000 would read 9000.
  platform::ClearToEndOfRow();
  platform::SetColour(kYellow);
  platform::MoveCursor(kCounterColumn, kProgressRow);
  platform::WriteLiveText(std::to_string(count));
  platform::SetColour(kWhite);
  platform::FlushConsole();
}

void ShowRunningTime(const std::string& line) {
  platform::MoveCursor(kRunningTimeColumn, kRunningTimeRow);
  platform::SetColour(kLightMagenta);
  Line(line);
  platform::MoveCursor(1, kFinalRow);
  platform::FlushConsole();
}

void ShowLimitMessage(const std::string& text) {
  platform::WriteLineEnd();
  platform::WriteLineEnd();
  Line(Centred(text));
  platform::FlushConsole();
}

void ShowInterruptBox(const std::string& causeText) {
  platform::SetColour(kWhite);
  platform::ClearScreen();
  platform::Bell();
  int row = kBoxFirstRow;
  for (const char* line : kInterruptBox) {
    platform::MoveCursor(kBoxColumn, row);
    Line(row == kCauseRow ? WithCause(line, causeText) : line);
    ++row;
  }
  platform::MoveCursor(1, kBoxFinalRow);
  platform::FlushConsole();
}

void RestoreStartColour() {
  platform::RestoreColour();
  platform::FlushConsole();
}

void Pause(int milliseconds) { platform::Pause(milliseconds); }

}  // namespace console
