#include "outputs/output_writing.h"

#include <functional>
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

// Creates the output's file, has `writeText` write into it, and flushes it to
// the disk when it replaces a file.
void WriteOutputFile(const state::OutputFileRecord& output, const std::function<void(const TextSink&)>& writeText) {
  platform::TextFile file;
  file.Create(output.FileName);
  writeText([&file](const std::string& text) { file.Write(text); });
  if (!output.Target.empty()) file.Sync();
  file.Close();
}

void WriteUtf8List(const std::vector<const state::ListedEntry*>& entries, const TextSink& write) {
  write(platform::Cp437ToUtf8(state::Settings.Header) + kUtf8LineEnd);
  for (const state::ListedEntry* entry : entries)
    for (const std::string& line : entry->Lines) write(platform::Cp437ToUtf8(line) + kUtf8LineEnd);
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
  if (!files[state::Utf8List].Name.empty())
    WriteOutputFile(files[state::Utf8List], [&](const TextSink& write) { WriteUtf8List(entries, write); });
  if (!files[state::HtmlPage].Name.empty())
    WriteOutputFile(files[state::HtmlPage],
                    [&](const TextSink& write) { WriteHtmlPage(entries, SummaryOfRun(), write); });
  if (!files[state::JsonData].Name.empty())
    WriteOutputFile(files[state::JsonData],
                    [&](const TextSink& write) { WriteJsonData(entries, SummaryOfRun(), write); });
  if (!files[state::NewFilesList].Name.empty())
    WriteListFile(files[state::NewFilesList], NewFilesList(state::Settings.Header, entries, state::StartClock,
                                                           state::Settings.NewDays));
}

}  // namespace outputs
