/*
 * Writes the outer level of the document by hand and lets nlohmann::json serialise the values
 * inside it, so the entries reach the sink one by one and never form one large tree. ordered_json
 * keeps the members in the order given here. The directories, counts and totals are gathered after
 * the entries and make up the summary that closes the document.
 */
#include "outputs/json_data.h"

#include <nlohmann/json.hpp>

#include "outputs/listed_text.h"
#include "platform/cp437_table.h"

namespace outputs {

namespace {
using Json = nlohmann::ordered_json;
using platform::Cp437ToUtf8;

// The schema's name for where a description came from.
const char* SourceName(state::DescriptionSource source) {
  switch (source) {
    case state::DescriptionSource::Archive:
      return "archive";
    case state::DescriptionSource::List:
      return "description list";
    case state::DescriptionSource::Comment:
      return "comment";
  }
  // Reached by a value that none of the cases names; it is reported as a comment.
  return "comment";
}

Json EntryObject(const state::ListedEntry& entry) {
  return Json{{"name", Cp437ToUtf8(entry.Name)},
              {"size", entry.Size},
              {"date", IsoDate(entry.Time)},
              {"area", Cp437ToUtf8(entry.AreaCode)},
              {"description", Cp437ToUtf8(entry.Description)},
              {"source", SourceName(entry.Source)}};
}

Json DirectoryObject(const state::SearchedDirectory& directory) {
  Json object{{"mask", directory.SearchMask},
              {"area", Cp437ToUtf8(directory.AreaCode)},
              {"searched", directory.NotSearched.empty()}};
  // The message is present exactly when "searched" is false.
  if (!directory.NotSearched.empty()) object["message"] = directory.NotSearched;
  return object;
}
}  // namespace

void WriteJsonData(const std::vector<const state::ListedEntry*>& entries, const RunSummary& summary,
                   const TextSink& write) {
  // Every text is UTF-8 by now; a stray byte would still become U+FFFD, never
  // an exception.
  const auto text = [](const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
  };
  // An indent of -1 gives compact text without line breaks, and a line feed inside a value comes
  // out escaped, so each entry keeps to its line.
  write("{\n  \"header\": " + text(Cp437ToUtf8(summary.Header), -1) + ",\n  \"entries\": [");
  // One entry a line, written as it is made.
  for (std::size_t i = 0; i < entries.size(); ++i)
    write(std::string(i == 0 ? "\n    " : ",\n    ") + text(EntryObject(*entries[i]), -1));
  Json directories = Json::array();
  for (const state::SearchedDirectory& directory : summary.Directories)
    directories.push_back(DirectoryObject(directory));
  int64_t bytes = 0;
  for (const state::ListedEntry* entry : entries) bytes += entry->Size;
  // The cast makes the subtraction signed and 64 bits wide; without it the unsigned counters would
  // turn it unsigned. A total of 10 with 4, 3 and 1 leaves 2 others.
  const Json counts{{"zip", summary.Zip},
                    {"arj", summary.Arj},
                    {"lzh", summary.Lzh},
                    {"other", static_cast<int64_t>(summary.Total) - summary.Zip - summary.Arj - summary.Lzh},
                    {"total", summary.Total}};
  const Json summaryObject{{"started", IsoDateTime(summary.Started)},
                           {"counts", counts},
                           {"directories", directories},
                           {"files", entries.size()},
                           {"bytes", bytes},
                           {"total", TotalLine(entries)}};
  std::string summaryText = text(summaryObject, 2);
  // Shifts the summary two blanks to the right to suit its depth. Line feeds within strings are
  // escaped, so each one found is layout. With one at 10, blanks go in at 11 and 12 and the search
  // resumes at 13.
  for (std::size_t at = 0; (at = summaryText.find('\n', at)) != std::string::npos; at += 3) summaryText.insert(at + 1, "  ");
  // With no entries the bracket closes at once, giving an empty array on one line.
  write(std::string(entries.empty() ? "" : "\n  ") + "],\n  \"summary\": " + summaryText + "\n}\n");
}

}  // namespace outputs
