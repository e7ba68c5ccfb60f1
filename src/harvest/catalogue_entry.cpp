#include "harvest/catalogue_entry.h"

#include <utility>

#include "console/run_log.h"
#include "harvest/archive_name.h"
#include "platform/short_text.h"
#include "state/catalogue_file.h"
#include "state/listed_entries.h"
#include "state/run_log.h"
#include "state/settings.h"

namespace harvest {

namespace {
// The entry line holds the first code column less 35 description characters,
// a continuation line the first code column less 4.
constexpr int kFirstTextOffset = 35;
constexpr int kContinuationTextOffset = 4;
// The archive date line has blanks from column 26 up to the first code column.
constexpr int kArchiveDateLineOffset = 25;
// The note goes on a line whose text, 25 characters longer, stays below the
// continuation width.
constexpr std::size_t kNoteRoom = 25;
// The size stands right-aligned in 9 columns with two blanks after it; a size
// of 10 characters takes the first of those blanks, so the date keeps its
// columns.
constexpr long kSizeColumns = 9;
constexpr long kSizeAndBlanksColumns = 11;
constexpr std::size_t kLongestSizeText = 10;
constexpr const char kSizeUnits[] = "KMGT";
constexpr const char* kNoteOpening = "(Archive date ";
constexpr const char* kNoteClosing = ")";
constexpr const char* kLineIndent = "  ";
constexpr const char* kContinuationEnd = "   .";
constexpr const char* kArchiveDateLineEnd = " .";

// The entry date and the archive date (empty when not written) of a file.
struct EntryDates {
  std::string EntryDate;
  std::string ArchiveDate;
};

EntryDates DatesFor(const platform::DirectoryEntry& entry) {
  const state::SettingsRecord& s = state::Settings;
  EntryDates dates;
  std::string fileDate = FileDateText(entry.Time, s.DateForm);
  if (s.ForceDate == 'Y') {
    console::LogStamp(console::StampKind::DateOnly);
    dates.EntryDate = state::StampText;
    if (s.AddRealDate == 'Y') dates.ArchiveDate = fileDate;
  } else {
    dates.EntryDate = fileDate;
  }
  return dates;
}

// Writes the entry's lines, under its long-name line when it has one, and, for
// the outputs, keeps the entry.
void WriteEntry(const platform::DirectoryEntry& entry, const std::string& listedName, const std::string& dirCode,
                const std::string& description, state::DescriptionSource source, std::vector<std::string> lines) {
  const std::string paddedName = PaddedName(listedName);
  if (NeedsLongNameLine(paddedName)) lines.insert(lines.begin(), paddedName);
  for (const std::string& line : lines) state::CatalogueFile.WriteLine(line);
  if (!state::KeepListedEntries) return;
  state::ListedEntries.push_back(
      state::ListedEntry{listedName, entry.Size, entry.Time, dirCode, description, source, std::move(lines)});
}

// A description or the COMMENT without the blanks around it (the blank that
// begins every gathered text, the padding of the COMMENT).
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}
}  // namespace

std::string FileDateText(uint32_t time, char dateForm) {
  unsigned date = time >> 16;
  return console::DateText(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, dateForm);
}

std::string ArchiveDateNote(const std::string& archiveDate) { return kNoteOpening + archiveDate + kNoteClosing; }

std::string ArchiveDateLine(const std::string& archiveDate, int firstCode) {
  return kLineIndent + ArchiveDateNote(archiveDate) + std::string(firstCode - kArchiveDateLineOffset, ' ') +
         kArchiveDateLineEnd;
}

std::string SizeText(int64_t size) {
  std::string text = std::to_string(size);
  // Too long: whole units of 1024 bytes, rounded up, with the unit's letter.
  for (const char* unit = kSizeUnits; text.size() > kLongestSizeText && *unit; ++unit) {
    size = size / 1024 + (size % 1024 != 0);
    text = std::to_string(size) + *unit;
  }
  return text;
}

bool NeedsLongNameLine(const std::string& paddedName) { return paddedName.size() > platform::kLongestEntryName; }

std::string EntryStart(const std::string& paddedName, int64_t size, const std::string& entryDate) {
  const std::string nameColumn =
      NeedsLongNameLine(paddedName) ? std::string(platform::kLongestEntryName, ' ') : paddedName;
  return nameColumn + platform::Padded(platform::RightAligned(SizeText(size), kSizeColumns), kSizeAndBlanksColumns) +
         entryDate;
}

std::vector<std::string> EntryWithoutDescription(const std::string& entryStart, const std::string& comment,
                                                 const std::string& unknownCode, int firstCode,
                                                 const std::string& archiveDate) {
  std::vector<std::string> lines = {entryStart + comment + unknownCode};
  if (!archiveDate.empty()) lines.push_back(ArchiveDateLine(archiveDate, firstCode));
  return lines;
}

std::vector<std::string> WrapDescription(const std::string& entryStart, const std::string& descriptionText,
                                         const std::string& dirCode, int firstCode,
                                         const std::string& archiveDate) {
  const std::size_t firstWidth = static_cast<std::size_t>(firstCode - kFirstTextOffset);
  const std::size_t continuationWidth = static_cast<std::size_t>(firstCode - kContinuationTextOffset);
  const std::string& text = descriptionText;
  std::vector<std::string> lines;
  std::string line;
  bool entryLineDone = false;

  auto writeLine = [&]() {
    if (!entryLineDone)
      lines.push_back(entryStart + "  " + platform::Padded(line, firstWidth) + " " + dirCode);
    else
      lines.push_back(kLineIndent + platform::Padded(line, continuationWidth) + kContinuationEnd);
    entryLineDone = true;
    line.clear();
  };

  std::size_t at = 0;
  while (at < text.size()) {
    char c = text[at++];
    if (line.empty() && c == ' ') continue;
    line += c;
    if (line.size() < (entryLineDone ? continuationWidth : firstWidth)) continue;
    if (c != ' ' && at < text.size() && text[at] != ' ') {
      // A word is cut: it goes to the next line whole when something stands
      // before it on this one. A first word too long for the entry line leaves
      // that line blank; a word longer than a continuation line is cut at its width.
      std::size_t wordStart = at;
      while (wordStart > 0 && text[wordStart - 1] != ' ') --wordStart;
      std::size_t cutPart = at - wordStart;
      if (cutPart < line.size()) {
        line.resize(line.size() - cutPart);
        at = wordStart;
      } else if (!entryLineDone) {
        line.clear();
        at = wordStart;
      }
    }
    writeLine();
  }

  const bool withDate = !archiveDate.empty();
  if (!entryLineDone) {
    writeLine();
    if (withDate) lines.push_back(ArchiveDateLine(archiveDate, firstCode));
  } else if (!line.empty()) {
    if (line.back() != ' ') line += ' ';
    const bool noteFits = withDate && line.size() + kNoteRoom < continuationWidth;
    if (noteFits) line += ArchiveDateNote(archiveDate);
    writeLine();
    if (withDate && !noteFits) lines.push_back(ArchiveDateLine(archiveDate, firstCode));
  } else if (withDate) {
    lines.push_back(ArchiveDateLine(archiveDate, firstCode));
  }
  return lines;
}

void WriteCatalogueEntry(const platform::DirectoryEntry& entry, const std::string& listedName,
                         const std::string& dirCode) {
  const state::SettingsRecord& s = state::Settings;
  EntryDates dates = DatesFor(entry);
  WriteEntry(entry, listedName, dirCode, Trimmed(s.Comment), state::DescriptionSource::Comment,
             EntryWithoutDescription(EntryStart(PaddedName(listedName), entry.Size, dates.EntryDate), s.Comment,
                                     s.UnknownCode, s.FirstCode, dates.ArchiveDate));
}

void WriteCatalogueEntry(const platform::DirectoryEntry& entry, const std::string& listedName,
                         const std::string& dirCode, const std::string& descriptionText,
                         state::DescriptionSource source) {
  EntryDates dates = DatesFor(entry);
  WriteEntry(entry, listedName, dirCode, Trimmed(descriptionText), source,
             WrapDescription(EntryStart(PaddedName(listedName), entry.Size, dates.EntryDate), descriptionText,
                             dirCode, state::Settings.FirstCode, dates.ArchiveDate));
}

}  // namespace harvest
