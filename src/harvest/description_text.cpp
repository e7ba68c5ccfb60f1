#include "harvest/description_text.h"

#include <algorithm>
#include <utility>

#include "harvest/code_page.h"
#include "platform/short_text.h"

namespace harvest {

namespace {
constexpr unsigned char kFirstHighChar = 176;
constexpr char kTab = '\t';
constexpr char kEscape = 27;
constexpr char kControlSequenceStart = '[';
constexpr const char* kSauceId = "SAUCE00";
constexpr const char* kSauceCommentId = "COMNT";
constexpr std::size_t kSauceRecord = 128;
constexpr std::size_t kSauceCommentsAt = 104;  // the number of comment lines
constexpr std::size_t kSauceCommentLine = 64;
constexpr std::size_t kSauceCommentIdLength = 5;
// The most a SAUCE record and its comment block (255 lines) can take.
constexpr std::size_t kLongestSauce = kSauceRecord + kSauceCommentIdLength + 255 * kSauceCommentLine;

bool InRange(char c, unsigned char first, unsigned char last) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= first && u <= last;
}

bool IsControlChar(char c) { return c != kTab && platform::IsControlCharacter(c); }

// The index after the escape sequence that begins at `at` with ESC [.
std::size_t EndOfControlSequence(const std::string& line, std::size_t at) {
  at += 2;
  while (at < line.size() && InRange(line[at], 0x30, 0x3F)) ++at;  // parameters: digits ; < = > ?
  while (at < line.size() && InRange(line[at], 0x20, 0x2F)) ++at;  // intermediates
  if (at < line.size() && InRange(line[at], 0x40, 0x7E)) ++at;     // the final character
  return at;
}

// True when the lines are to be read as UTF-8: all of them valid UTF-8 and at
// least one holding a character of more than one byte. Any other text is CP437.
bool IsUtf8Description(const std::vector<std::string>& lines) {
  bool multiByte = false;
  for (const std::string& line : lines) {
    if (!IsValidUtf8(line)) return false;
    multiByte = multiByte || std::any_of(line.begin(), line.end(), [](char c) { return InRange(c, 0x80, 0xFF); });
  }
  return multiByte;
}

// The lines of the open description file, each whole, until the file ends or
// kDescriptionReadLimit bytes have been read.
std::vector<std::string> ReadDescriptionLines(platform::TextFile& descriptionFile) {
  std::vector<std::string> lines;
  std::size_t room = kDescriptionReadLimit;  // a line end counts as one byte
  while (room > 0 && !descriptionFile.AtEnd()) {
    std::string line = descriptionFile.ReadLine(room);
    if (line.size() == room) {
      // Cut at the limit: without a UTF-8 character cut in two, and the last line read.
      line.resize(WholeUtf8Length(line));
      lines.push_back(line);
      break;
    }
    room -= line.size() + 1;
    lines.push_back(line);
  }
  return lines;
}
}  // namespace

std::string StripHighChars(const std::string& line) {
  std::string kept;
  for (char c : line)
    if (static_cast<unsigned char>(c) < kFirstHighChar) kept += c;
  return kept;
}

std::string RemoveControlChars(const std::string& line) {
  std::string kept;
  for (std::size_t at = 0; at < line.size();) {
    const char c = line[at];
    if (c == kEscape && at + 1 < line.size() && line[at + 1] == kControlSequenceStart) {
      at = EndOfControlSequence(line, at);
      continue;
    }
    ++at;
    if (!IsControlChar(c)) kept += c;
  }
  return kept;
}

// One pass over the line that keeps what StripHighChars(RemoveControlChars(line))
// keeps, with tabs made blanks and runs of blanks made one.
std::string CleanDescriptionLine(const std::string& line) {
  std::string cleaned;
  cleaned.reserve(line.size());
  for (std::size_t at = 0; at < line.size();) {
    char c = line[at];
    if (c == kEscape && at + 1 < line.size() && line[at + 1] == kControlSequenceStart) {
      at = EndOfControlSequence(line, at);
      continue;
    }
    ++at;
    if (IsControlChar(c) || static_cast<unsigned char>(c) >= kFirstHighChar) continue;
    if (c == kTab) c = ' ';
    if (c == ' ' && !cleaned.empty() && cleaned.back() == ' ') continue;
    cleaned += c;
  }
  if (!cleaned.empty() && cleaned.back() == ' ') cleaned.pop_back();
  return cleaned;
}

bool AppendDescriptionLine(std::string& descriptionText, const std::string& line) {
  std::string cleaned = CleanDescriptionLine(line);
  if (cleaned.empty()) return true;
  // The blank put before the first line is never shown, so it does not count;
  // the blank that joins a later line to the text does.
  const bool first = descriptionText.empty();
  const std::size_t kept = first ? 0 : descriptionText.size() - 1;
  const std::size_t room = kDescriptionTextCapacity - std::min(kept, kDescriptionTextCapacity);
  const std::size_t fits = first ? room : room - std::min<std::size_t>(room, 1);
  if (cleaned.size() <= fits) {
    descriptionText += ' ';
    descriptionText += cleaned;
    return true;
  }
  // The text is full: of this line the words that fit, or the part of a single
  // word that fits when no blank stands before the limit.
  if (fits == 0) return false;
  std::string part = cleaned.substr(0, fits);
  const std::size_t lastBlank = part.rfind(' ');
  if (cleaned[fits] != ' ' && lastBlank != std::string::npos && lastBlank > 0) part.resize(lastBlank);
  if (!part.empty() && part.back() == ' ') part.pop_back();
  if (!part.empty()) {
    descriptionText += ' ';
    descriptionText += part;
  }
  return false;
}

std::string DescriptionTextOf(const std::vector<std::string>& lines) {
  const bool utf8 = IsUtf8Description(lines);
  std::string descriptionText;
  for (const std::string& line : lines)
    if (!AppendDescriptionLine(descriptionText, utf8 ? Utf8ToCp437(line) : line)) break;
  return descriptionText;
}

std::size_t SauceLength(const std::string& tail) {
  if (tail.size() < kSauceRecord) return 0;
  const std::size_t record = tail.size() - kSauceRecord;
  if (tail.compare(record, 7, kSauceId) != 0) return 0;
  const std::size_t comment =
      kSauceCommentIdLength + kSauceCommentLine * static_cast<unsigned char>(tail[record + kSauceCommentsAt]);
  if (comment > kSauceCommentIdLength && record >= comment &&
      tail.compare(record - comment, kSauceCommentIdLength, kSauceCommentId) == 0)
    return kSauceRecord + comment;
  return kSauceRecord;
}

std::string GatherDescription(platform::TextFile& descriptionFile, bool dropSauce) {
  if (dropSauce) descriptionFile.DropTail(SauceLength(descriptionFile.ReadTail(kLongestSauce)));
  return DescriptionTextOf(ReadDescriptionLines(descriptionFile));
}

std::string GatherDescription(std::string bytes, bool dropSauce) {
  platform::TextFile description;
  description.OpenBytes(std::move(bytes));
  return GatherDescription(description, dropSauce);
}

}  // namespace harvest
