#include "harvest/description_list.h"

#include <cerrno>
#include <cstring>

#include "harvest/description_text.h"
#include "platform/dir_search.h"
#include "platform/short_text.h"
#include "platform/text_file.h"

namespace harvest {

const char* const kDescriptionListNames[2] = {"FILES.BBS", "DESCRIPT.ION"};

namespace {
constexpr const char* kListRead = "description list read: ";
constexpr const char* kListNotRead = "description list not read: ";
constexpr const char* kLinkLeadsOut = "a link out of the directory";
constexpr char kContinuationMark = '|';
constexpr char kQuote = '"';
constexpr char kCtrlD = 4;
// Extension data that marks a description of several lines, written with
// "\n" (a backslash and n) between them.
constexpr const char* kMultiLineMark = "\xc2";
constexpr const char* kLineBreakText = "\\n";
// A line is read into this many characters: more than a description can hold.
constexpr std::size_t kListLineCapacity = 2 * kDescriptionTextCapacity;
// Of a list at most this many bytes are read (a file area of many thousand
// files needs a few hundred KiB).
constexpr std::size_t kListReadLimit = 16u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string WithoutLeadingBlanks(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  return text.substr(at);
}

// The lines gathered for each name, in the order the names come.
struct Gathered {
  std::vector<std::string> names;
  std::map<std::string, std::vector<std::string>> lines;

  // The lines of a new name; null for a name already given (its first
  // description wins), by this list or an earlier one.
  std::vector<std::string>* Start(const std::string& name, const DescriptionList& list) {
    const std::string key = platform::UpperCase(name);
    if (name.empty() || list.ByName.count(key) != 0 || lines.count(key) != 0) return nullptr;
    names.push_back(key);
    return &lines[key];
  }

  // Each name's lines become its description text under the rules of
  // file_id.diz (UTF-8 taken for each description on its own); a name whose
  // lines clean to nothing gets none.
  void AddTo(DescriptionList& list) {
    for (const std::string& name : names) {
      std::string text = DescriptionTextOf(lines[name]);
      if (!text.empty()) list.ByName.emplace(name, std::move(text));
    }
  }
};

// The lines of the open list, each cut to the line capacity, up to the read limit.
std::vector<std::string> ReadListLines(platform::TextFile& file) {
  std::vector<std::string> lines;
  std::size_t read = 0;
  while (read < kListReadLimit && !file.AtEnd()) {
    lines.push_back(file.ReadLine(kListLineCapacity));
    read += lines.back().size() + 1;
  }
  return lines;
}
}  // namespace

bool IsDescriptionListName(const std::string& name) {
  const std::string upper = platform::UpperCase(name);
  for (const char* list : kDescriptionListNames)
    if (upper == list) return true;
  return false;
}

void AddFilesBbs(const std::vector<std::string>& lines, DescriptionList& list) {
  Gathered gathered;
  std::vector<std::string>* current = nullptr;
  for (const std::string& line : lines) {
    if (line.empty()) {
      current = nullptr;
      continue;
    }
    if (IsBlank(line[0]) || line[0] == kContinuationMark) {
      std::string text = WithoutLeadingBlanks(line);
      if (!text.empty() && text[0] == kContinuationMark) text = WithoutLeadingBlanks(text.substr(1));
      if (current != nullptr) current->push_back(text);
      continue;
    }
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsBlank(line[nameEnd])) ++nameEnd;
    current = gathered.Start(line.substr(0, nameEnd), list);
    if (current != nullptr) current->push_back(WithoutLeadingBlanks(line.substr(nameEnd)));
  }
  gathered.AddTo(list);
}

void AddDescriptIon(const std::vector<std::string>& lines, DescriptionList& list) {
  Gathered gathered;
  for (std::string line : lines) {
    const std::size_t extension = line.find(kCtrlD);
    const bool multiLine = extension != std::string::npos && line.compare(extension + 1, 1, kMultiLineMark) == 0;
    line = line.substr(0, extension);
    std::string name;
    std::size_t rest = 0;
    if (!line.empty() && line[0] == kQuote) {
      const std::size_t close = line.find(kQuote, 1);
      if (close == std::string::npos) continue;  // a broken line: no name
      name = line.substr(1, close - 1);
      rest = close + 1;
    } else {
      while (rest < line.size() && !IsBlank(line[rest])) ++rest;
      name = line.substr(0, rest);
    }
    std::vector<std::string>* lines = gathered.Start(name, list);
    if (lines == nullptr) continue;
    std::string text = WithoutLeadingBlanks(line.substr(rest));
    // Total Commander's multi-line form: its lines joined by "\n".
    std::size_t at = multiLine ? text.find(kLineBreakText) : std::string::npos;
    while (at != std::string::npos) {
      lines->push_back(text.substr(0, at));
      text.erase(0, at + 2);
      at = text.find(kLineBreakText);
    }
    lines->push_back(text);
  }
  gathered.AddTo(list);
}

const std::string* ListedDescription(const DescriptionList& list, const std::string& name) {
  const auto found = list.ByName.find(platform::UpperCase(name));
  return found == list.ByName.end() ? nullptr : &found->second;
}

DescriptionList ReadDescriptionLists(const std::string& directory, std::vector<std::string>& logLines) {
  DescriptionList list;
  for (const char* listName : kDescriptionListNames) {
    platform::DirectorySearch search;
    for (bool found = search.FindFirst(directory + listName); found; found = search.FindNext()) {
      const std::string name = search.Entry().Name;
      if (!IsDescriptionListName(name)) continue;
      const std::string path = platform::Printable(directory + name);
      platform::TextFile file;
      if (!file.TryOpenWithin(directory, name)) {
        logLines.push_back(kListNotRead + path + " - " + (errno == ELOOP ? kLinkLeadsOut : std::strerror(errno)));
        continue;
      }
      const std::vector<std::string> lines = ReadListLines(file);
      file.TryClose();
      if (listName == kDescriptionListNames[0])
        AddFilesBbs(lines, list);
      else
        AddDescriptIon(lines, list);
      logLines.push_back(kListRead + path);
    }
  }
  return list;
}

}  // namespace harvest
