// Any file_id.diz with any FIRSTCODE from 74 to 80 (any line ends, escape
// sequences, UTF-8 or CP437): reading, conversion, cleaning and wrapping never
// crash or hang, no control character reaches the text, every line has its
// fixed width and frame, and the description loses or gains no character
// beyond the blanks the cleaning removes. A file of printable ASCII, blanks,
// tabs and line ends keeps every other character. No line after the entry line
// begins with a third blank, which is what tells the entry line of a long name
// (its 12-column name column blank) from every other line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "harvest/catalogue_entry.h"
#include "harvest/description_text.h"
#include "text_lines.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string NonBlank(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != ' ') result += c;
  return result;
}

// Printable ASCII with blanks, tabs and line ends only; no Ctrl-Z.
bool IsPlainText(const std::string& text) {
  for (unsigned char c : text)
    if (!((c >= ' ' && c < 127) || c == '\t' || c == '\r' || c == '\n')) return false;
  return true;
}

// The characters of a plain text that the description keeps: all but blanks,
// tabs and line ends.
std::string Visible(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') result += c;
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int firstCode = 74 + data[0] % 7;
  const bool withDate = (data[0] / 7) % 2 == 1;
  const std::string archiveDate = withDate ? "03-15-95" : "";
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string description = harvest::DescriptionTextOf(TextLines(file, harvest::kDescriptionReadLimit));
  Require(description.size() <= 1 + harvest::kDescriptionTextCapacity);  // the blank before the first line
  for (unsigned char c : description) Require(c >= ' ' && c != 127 && c < 176);
  Require(description.empty() || (description[0] == ' ' && description.back() != ' '));
  // Each line adds at most its length and one blank, so a file this short never meets the limit.
  if (IsPlainText(file) && file.size() < harvest::kDescriptionTextCapacity)
    Require(NonBlank(description) == Visible(file));

  // A long name leaves the name column blank and the rest of the line as it is.
  const bool longName = (data[0] / 14) % 2 == 1;
  const std::string start = harvest::EntryStart(longName ? "synchronet-3.20-linux.zip" : "PICVIEW.ZIP ", 123456, "03-15-95");
  Require(start.compare(12, std::string::npos, harvest::EntryStart("X           ", 123456, "03-15-95"), 12) == 0);
  Require(start.compare(0, 12, longName ? std::string(12, ' ') : "PICVIEW.ZIP ") == 0);
  const std::vector<std::string> lines = harvest::WrapDescription(start, description, "GFX", firstCode, archiveDate);
  const std::size_t width = static_cast<std::size_t>(firstCode) + 2;
  const std::size_t first = static_cast<std::size_t>(firstCode) - 35;
  const std::size_t continuation = static_cast<std::size_t>(firstCode) - 4;
  const std::string dateLine = withDate ? harvest::ArchiveDateLine(archiveDate, firstCode) : "";

  Require(!lines.empty());
  std::string kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    Require(line.size() == width);
    std::string area;
    if (i == 0) {
      Require(line.compare(0, 33, start + "  ") == 0);
      Require(line.compare(33 + first, 4, " GFX") == 0);
      area = line.substr(33, first);
    } else if (withDate && i + 1 == lines.size() && line == dateLine) {
      area = harvest::ArchiveDateNote(archiveDate);
      Require(line[2] != ' ');
    } else {
      Require(line[2] != ' ');
      Require(line.compare(0, 2, "  ") == 0);
      Require(line.compare(width - 4, 4, "   .") == 0);
      area = line.substr(2, continuation);
    }
    Require(area.empty() || area[0] != ' ' || NonBlank(area).empty());
    kept += NonBlank(area);
  }
  std::string expected = NonBlank(description);
  if (withDate) expected += NonBlank(harvest::ArchiveDateNote(archiveDate));
  Require(kept == expected);
  return 0;
}
