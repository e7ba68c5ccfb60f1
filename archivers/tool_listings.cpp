#include "tool_listings.h"

#include <cstddef>
#include <string>

namespace standin {
namespace {

// Splits a text into lines (LF, with a CR before it dropped).
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Reads blank-separated fields from the front of a line; Rest() is what
// follows the last field read and the one blank after it: a name that may
// hold blanks itself.
class Fields {
 public:
  explicit Fields(std::string_view line) : line_(line) {}
  std::string_view Next() {
    while (at_ < line_.size() && line_[at_] == ' ') ++at_;
    const std::size_t start = at_;
    while (at_ < line_.size() && line_[at_] != ' ') ++at_;
    return line_.substr(start, at_ - start);
  }
  std::string_view Rest() const {
    if (at_ >= line_.size() || line_[at_] != ' ') return {};
    return line_.substr(at_ + 1);
  }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

bool Digits(std::string_view text) {
  if (text.empty() || text.size() > 19) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::uint64_t Number(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

bool Shape(std::string_view text, std::string_view shape) {  // '9' stands for a digit
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (shape[i] == '9' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i]) return false;
  }
  return true;
}

void SetSize(ListedMember& member, std::string_view digits) {
  member.sized = Digits(digits);
  if (member.sized) member.size = Number(digits);
}

bool EndsWithSlash(std::string_view name) { return !name.empty() && name.back() == '/'; }

}  // namespace

std::vector<ListedMember> ParseZipinfoListing(std::string_view text) {
  std::vector<ListedMember> members;
  for (std::string_view line : Lines(text)) {
    Fields fields(line);
    const std::string_view mode = fields.Next();
    fields.Next();  // version
    fields.Next();  // system
    const std::string_view size = fields.Next();
    const std::string_view kind = fields.Next();  // t or b, upper case when encrypted
    fields.Next();  // method
    const std::string_view date = fields.Next();
    const std::string_view time = fields.Next();
    const std::string_view name = fields.Rest();
    if (mode.empty() || kind.size() != 2 || !Digits(size) || date.size() < 8 || !Shape(time, "99:99") ||
        name.empty())
      continue;
    ListedMember member;
    member.path = std::string(name);
    member.directory = mode[0] == 'd' || EndsWithSlash(name);
    // '?' is a zip without file type bits, extracted as a plain file.
    member.regular = (mode[0] == '-' || mode[0] == '?') && !member.directory;
    member.encrypted = kind[0] == 'T' || kind[0] == 'B';
    SetSize(member, size);
    members.push_back(member);
  }
  return members;
}

std::vector<ListedMember> Parse7zListing(std::string_view text) {
  std::vector<ListedMember> members;
  bool in_entries = false;
  bool open = false;
  bool folder = false, link = false;
  std::string_view mode;
  ListedMember member;
  auto close = [&] {
    if (!open) return;
    // The attributes end in a Unix mode when there is one, as in
    // "A_ -rw-r--r--"; its first letter is the file type ('0' when unset).
    // 7-Zip of 2023 on marks a directory only so ("D drwxr-xr-x"), without
    // a "Folder" line.
    member.directory = folder || (mode.size() == 10 && mode[0] == 'd');
    const bool plain_mode = mode.size() != 10 || mode[0] == '-' || mode[0] == '0';
    member.regular = !folder && !link && plain_mode;
    members.push_back(member);
    open = false;
  };
  for (std::string_view line : Lines(text)) {
    if (line == "----------") {
      in_entries = true;
      continue;
    }
    if (!in_entries) continue;
    const std::size_t eq = line.find(" = ");
    const std::string_view key = line.substr(0, eq == std::string_view::npos ? 0 : eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 3);
    if (key == "Path") {
      close();
      open = true;
      member = ListedMember();
      member.path = std::string(value);
      folder = link = false;
      mode = {};
    } else if (key == "Folder") {
      folder = value == "+";
    } else if (key == "Size") {
      SetSize(member, value);
    } else if (key == "Attributes") {
      const std::size_t blank = value.rfind(' ');
      mode = blank == std::string_view::npos ? value : value.substr(blank + 1);
    } else if (key == "Encrypted") {
      member.encrypted = value == "+";
    } else if ((key == "Symbolic Link" || key == "Hard Link" || key == "Link") && !value.empty()) {
      link = true;
    }
  }
  close();
  return members;
}

std::vector<ListedMember> ParseLhasaListing(std::string_view text) {
  std::vector<ListedMember> members;
  for (std::string_view line : Lines(text)) {
    Fields fields(line);
    const std::string_view mode = fields.Next();
    std::string_view size = fields.Next();
    if (size.find('/') != std::string_view::npos) size = fields.Next();  // UID/GID
    const std::string_view ratio = fields.Next();
    const std::string_view month = fields.Next();
    const std::string_view day = fields.Next();
    const std::string_view clock = fields.Next();
    const std::string_view name = fields.Rest();
    if (mode.empty() || !Digits(size) || !(ratio == "******" || (!ratio.empty() && ratio.back() == '%')) ||
        month.size() != 3 || !Digits(day) || !(Shape(clock, "99:99") || Shape(clock, "9999")) || name.empty())
      continue;
    ListedMember member;
    member.path = std::string(name);
    member.directory = mode[0] == 'd' || EndsWithSlash(name);
    // A Unix mode, or "[generic]", "[MS-DOS]" and the like when the archive
    // keeps none.
    member.regular = (mode[0] == '-' || mode[0] == '[') && !member.directory;
    SetSize(member, size);
    members.push_back(member);
  }
  return members;
}

std::vector<ListedMember> ParseArjListing(std::string_view text) {
  std::vector<ListedMember> members;
  std::string name;
  bool waiting = false;
  for (std::string_view line : Lines(text)) {
    const std::size_t mark = line.find(") ");
    if (mark != std::string_view::npos && Digits(line.substr(0, mark))) {
      name = std::string(line.substr(mark + 2));
      waiting = true;
      continue;
    }
    if (!waiting) continue;
    // The original size stands three fields before the date ("yy-mm-dd
    // hh:mm:ss"), the attributes right after the time: a Unix mode such as
    // -rw-r--r-- ('u' first for a link or other special file), or none for
    // MS-DOS.
    std::vector<std::string_view> fields;
    Fields reader(line);
    for (std::string_view field = reader.Next(); !field.empty(); field = reader.Next()) fields.push_back(field);
    for (std::size_t i = 3; i + 1 < fields.size(); ++i) {
      if (!Shape(fields[i], "99-99-99") || !Shape(fields[i + 1], "99:99:99")) continue;
      waiting = false;
      ListedMember member;
      member.path = name;
      const std::string_view mode = i + 2 < fields.size() ? fields[i + 2] : std::string_view();
      member.directory = (mode.size() == 10 && mode[0] == 'd') || EndsWithSlash(name);
      member.regular = !(mode.size() == 10 && mode[0] != '-') && !member.directory;
      SetSize(member, fields[i - 3]);
      members.push_back(member);
      break;
    }
  }
  return members;
}

}  // namespace standin
