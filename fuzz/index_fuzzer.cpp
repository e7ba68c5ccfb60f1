// Any catalogue: index building, the sort and the sorted writing never crash or
// leak, and the rewritten catalogue is the header followed by exactly the
// catalogue's entries in the stable order of the sort mode. An entry begins
// with a line that does not begin with a blank; a line whose 12-character name
// column is blank, right under that line, makes it a long-name line: the
// entry's name is then that whole line and its date comes from the line below.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalogue/entry_index.h"
#include "catalogue/index_key.h"
#include "catalogue/index_sort.h"
#include "catalogue/sorted_writing.h"
#include "state/run_state.h"
#include "text_lines.h"

namespace {

constexpr const char* kCatalogue = "fuzz-catalogue.lst";
constexpr const char* kHeader = "Files of the week.";

void Require(bool condition) {
  if (!condition) std::abort();
}

struct ModelEntry {
  std::vector<std::string> lines;
  state::IndexKey date;
  std::string name;
};

// The name key without the program's own derivation: the whole name, letters
// in capitals, full stops below every other character.
std::string ModelNameKey(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == '.') c = 1;
  }
  return name;
}

// The name column of an entry line without its padding.
std::string ModelNameColumn(const std::string& line) {
  std::string name = line.substr(0, std::min<std::size_t>(line.size(), 12));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

bool BlankNameColumn(const std::string& line) {
  return line.size() > 12 && line.compare(0, 12, std::string(12, ' ')) == 0;
}

bool Before(const ModelEntry& a, const ModelEntry& b, catalogue::SortOrder order) {
  int date = catalogue::CompareKeys(a.date, b.date);
  int name = a.name.compare(b.name);
  switch (order) {
    case catalogue::SortOrder::Date: return date < 0;
    case catalogue::SortOrder::Name: return name > 0;
    case catalogue::SortOrder::DateName: return date < 0 || (date == 0 && name > 0);
  }
  return false;
}

// Works in a directory of its own, in memory when the system has /dev/shm. It is
// entered with the first input, once libFuzzer has settled where its own files go
// (so corpus and artifact paths must be absolute), and removed at exit.
std::string workDir;

void RemoveWorkDir() {
  unlink(kCatalogue);
  unlink(state::LineStoreName);
  rmdir(workDir.c_str());
}

void EnterWorkDir() {
  if (!workDir.empty()) return;
  char shm[] = "/dev/shm/tarvell-fuzz-XXXXXX";
  char tmp[] = "/tmp/tarvell-fuzz-XXXXXX";
  char* dir = mkdtemp(shm);
  if (!dir) dir = mkdtemp(tmp);
  if (!dir || chdir(dir) != 0) std::abort();
  workDir = dir;
  std::atexit(RemoveWorkDir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  EnterWorkDir();
  static const char* const kModes[] = {"D", "N", "DN"};
  state::Settings.DateForm = data[0] % 2 ? 'F' : 'E';
  state::Settings.SortMode = kModes[(data[0] / 2) % 3];
  state::Settings.OutputFile = state::CatalogueFileName = kCatalogue;
  state::Settings.Header = kHeader;
  const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    std::ofstream out(kCatalogue, std::ios::binary | std::ios::trunc);
    out << content;
  }

  std::vector<ModelEntry> model;
  bool latestBeganEntry = false;
  for (const std::string& line : TextLines(content, state::kLongestStoredLine)) {
    const bool began = !line.empty() && line[0] != ' ';
    if (latestBeganEntry && BlankNameColumn(line)) {
      model.back().date = catalogue::DateKeyOf(line, state::Settings.DateForm);
      model.back().name = ModelNameKey(model.back().lines[0]);
    } else if (began) {
      model.push_back({{}, catalogue::DateKeyOf(line, state::Settings.DateForm), ModelNameKey(ModelNameColumn(line))});
    }
    latestBeganEntry = began;
    if (!model.empty()) model.back().lines.push_back(line);
  }
  if (model.size() > static_cast<std::size_t>(state::Settings.MaxFiles)) return 0;
  const catalogue::SortOrder order = catalogue::SortOrderOf(state::Settings.SortMode);
  std::stable_sort(model.begin(), model.end(),
                   [order](const ModelEntry& a, const ModelEntry& b) { return Before(a, b, order); });

  catalogue::BuildEntryIndex();
  Require(state::EntryCount == static_cast<int32_t>(model.size()));
  catalogue::SortEntryIndex();
  catalogue::WriteSortedCatalogue();
  Require(!state::IndexInUse);
  state::CatalogueFile.Close();
  catalogue::RemoveLineStore();

  std::string expected = std::string(kHeader) + "\r\n";
  for (const ModelEntry& entry : model)
    for (const std::string& line : entry.lines) expected += line + "\r\n";
  std::ifstream in(kCatalogue, std::ios::binary);
  std::ostringstream written;
  written << in.rdbuf();
  Require(written.str() == expected);
  Require(access(state::LineStoreName, F_OK) != 0);
  return 0;
}
