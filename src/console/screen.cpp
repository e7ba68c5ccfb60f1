#include "console/screen.h"

#include "console/run_log.h"
#include "platform/console.h"

namespace console {

namespace {
constexpr const char* kFileLabel = "file: ";
constexpr const char* kBreakHint = "Hit <CTRL+BREAK> (as many times as needed) to interrupt the program";
constexpr int kFileLabelColumn = 31;
constexpr int kCurrentFileColumn = 37;
constexpr int kVersionRow = 2;
constexpr int kHintRow = 20;
}  // namespace

void ClearScreen() { platform::ClearScreen(); }

void WriteScreenLine(const std::string& text) {
  if (!text.empty()) platform::WriteText(text);
  platform::WriteLineEnd();
}

void DrawScreenHeader() {
  platform::MoveCursor(1, kVersionRow);
  platform::SetColour(kLightGreen);
  WriteScreenLine(VersionBanner);
  platform::MoveCursor(kFileLabelColumn, kProgressRow);
  platform::SetColour(kYellow);
  platform::WriteLiveText(kFileLabel);
  platform::SetColour(kYellow);
  platform::MoveCursor(1, kHintRow);
  WriteScreenLine(kBreakHint);
  platform::SetColour(kWhite);
}

void ShowCurrentFile(const std::string& name) {
  platform::MoveCursor(kCurrentFileColumn, kProgressRow);
  platform::ClearToEndOfRow();
  platform::SetColour(kCyan);
  platform::WriteLiveText(name);
  platform::SetColour(kWhite);
}

void ClearProgressRow() {
  platform::MoveCursor(1, kProgressRow);
  platform::ClearToEndOfRow();
}

void ShowPhaseLabel(int column, const std::string& label) {
  platform::MoveCursor(column, kProgressRow);
  platform::SetColour(kLightRed);
  platform::WriteLiveText(label);
  platform::SetColour(kWhite);
}

void ShowCounter(int32_t count) {
  platform::MoveCursor(kCounterColumn, kProgressRow);
  platform::ClearToEndOfRow();
  platform::SetColour(kYellow);
  platform::MoveCursor(kCounterColumn, kProgressRow);
  platform::WriteLiveText(std::to_string(count));
  platform::SetColour(kWhite);
}

}  // namespace console
