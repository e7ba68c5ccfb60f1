#include "outputs/output_writing.h"

#include <string>
#include <vector>

#include "outputs/html_page.h"
#include "outputs/json_data.h"
#include "outputs/listed_text.h"
#include "outputs/new_files.h"
#include "platform/cp437_table.h"
#include "platform/text_file.h"
#include "state/listed_entries.h"
#include "state/output_files.h"
#include "state/run_counters.h"
#include "state/settings.h"

namespace outputs {

namespace {
// The list in UTF-8 ends its lines with a line feed alone, as Linux text does.
constexpr const char* kUtf8LineEnd = "\n";

void WriteOutputFile(const state::OutputFileRecord& output, const std::string& text) {
  platform::TextFile file;
  file.Create(output.FileName);
  file.Write(text);
  if (!output.Target.empty()) file.Sync();
  file.Close();
}

// The lines of the list: the header, then every entry's lines in the list's order.
std::vector<std::string> ListLines(const std::vector<const state::ListedEntry*>& entries) {
  std::vector<std::string> lines = {state::Settings.Header};
  for (const state::ListedEntry* entry : entries) lines.insert(lines.end(), entry->Lines.begin(), entry->Lines.end());
  return lines;
}

std::string Utf8Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += platform::Cp437ToUtf8(line) + kUtf8LineEnd;
  return text;
}

// Lines ended with CR LF, as the list's.
void WriteListFile(const state::OutputFileRecord& output, const std::vector<std::string>& lines) {
  platform::TextFile file;
  file.Create(output.FileName);
  for (const std::string& line : lines) file.WriteLine(line);
  if (!output.Target.empty()) file.Sync();
  file.Close();
}
}  // namespace

void WriteOutputs() {
  if (!state::KeepListedEntries) return;
  const std::vector<const state::ListedEntry*> entries = EntriesInListOrder();
  const auto& files = state::OutputFiles;
  if (!files[state::Utf8List].Name.empty()) WriteOutputFile(files[state::Utf8List], Utf8Text(ListLines(entries)));
  if (!files[state::HtmlPage].Name.empty()) WriteOutputFile(files[state::HtmlPage], HtmlPage(entries, SummaryOfRun()));
  if (!files[state::JsonData].Name.empty()) WriteOutputFile(files[state::JsonData], JsonData(entries, SummaryOfRun()));
  if (!files[state::NewFilesList].Name.empty())
    WriteListFile(files[state::NewFilesList], NewFilesList(state::Settings.Header, entries, state::StartClock,
                                                           state::Settings.NewDays));
}

}  // namespace outputs
