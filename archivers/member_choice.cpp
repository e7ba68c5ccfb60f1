/*
 * Splits stored paths into parts and judges them by name and depth. ChooseMember splits each path
 * once, then asks Level about one name at one depth after another; the first level where the name
 * occurs ends the search, even when the outcome is to take nothing. MayBeChosen and
 * IsTopLevelDescription test a single member instead, for a reader that must decide before it has
 * the whole list.
 */
#include "member_choice.h"

namespace standin {
namespace {

constexpr std::string_view kDescriptionName = "file_id.diz";
constexpr std::string_view kSdiName = "desc.sdi";
constexpr std::string_view kAnsiName = "file_id.ans";

// Folds only ASCII capitals, and only in `name`; a capital in `lower` would never match.
bool SameLetters(std::string_view name, std::string_view lower) {
  if (name.size() != lower.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// The parts of a member's path, and whether all of them are plain names.
struct PathParts {
  // Views into the path that was split, so that string must outlive them unchanged.
  std::vector<std::string_view> parts;
  bool safe = true;
};

PathParts SplitPath(std::string_view path) {
  PathParts split;
  // Only one slash goes: "docs/" gives the single part "docs", while "docs//" keeps an empty part
  // and is not safe.
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);  // a directory's mark
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find_first_of("/\\", start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty() || part == "." || part == "..") split.safe = false;
    // Even an empty path gives one (empty) part, so callers can use back() and parts[0] without a
    // check.
    split.parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return split;
}

bool Fit(const ListedMember& member) {
  return member.regular && !member.encrypted && member.sized && member.size > 0 &&
         member.size <= kDescriptionMax;
}

// A directory name the real archivers take literally: no wildcard, no
// backslash, not an option.
bool PlainDirectoryName(std::string_view name) {
  // front() needs a non-empty name; the caller has by then found each path safe, which rules out
  // empty parts.
  return name.find_first_of("*?[]\\") == std::string_view::npos && name.front() != '-';
}

// Decides one level: nullopt when no member has the name there, else the
// member to take or npos when the level rules everything out.
std::optional<std::size_t> Level(const std::vector<ListedMember>& members,
                                 const std::vector<PathParts>& split, std::size_t depth,
                                 std::string_view name) {
  std::size_t found = 0, index = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!split[i].safe || split[i].parts.size() != depth || !SameLetters(split[i].parts.back(), name))
      continue;
    ++found;
    index = i;
  }
  if (found == 0) return std::nullopt;
  // FILE_ID.DIZ beside file_id.diz counts as two and rules the level out, even if just one of them
  // is fit.
  if (found == 1 && Fit(members[index])) return index;
  return std::string::npos;
}

// Everything lies in one top-level directory, whose name is plain.
bool WrappedInOneDirectory(const std::vector<ListedMember>& members, const std::vector<PathParts>& split) {
  if (members.empty()) return false;
  const std::string_view top = split[0].parts[0];
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Compared with regard to case, unlike the description names: "Docs/a" and "docs/b" lie in two
    // directories.
    if (!split[i].safe || split[i].parts[0] != top) return false;
    // A single part is accepted only as the entry of the directory itself; a top-level file means
    // nothing is wrapped.
    if (split[i].parts.size() == 1 && !members[i].directory) return false;
  }
  return PlainDirectoryName(top);
}

// `level` must hold a value; npos becomes nullopt, the caller's sign for nothing to take.
std::optional<std::size_t> Taken(std::optional<std::size_t> level) {
  if (*level == std::string::npos) return std::nullopt;
  return level;
}

}  // namespace

bool IsDescriptionName(std::string_view name) { return SameLetters(name, kDescriptionName); }

bool IsAnsiDescriptionName(std::string_view name) { return SameLetters(name, kAnsiName); }

bool PlainPath(std::string_view path) { return SplitPath(path).safe; }

bool MayBeChosen(const ListedMember& member, bool ansi) {
  const PathParts split = SplitPath(member.path);
  if (!split.safe || split.parts.size() > 2) return false;
  const std::string_view last = split.parts.back();
  return IsDescriptionName(last) || (ansi && IsAnsiDescriptionName(last)) ||
         (split.parts.size() == 1 && SameLetters(last, kSdiName));
}

bool IsTopLevelDescription(const ListedMember& member) {
  const PathParts split = SplitPath(member.path);
  return split.safe && split.parts.size() == 1 && IsDescriptionName(split.parts[0]);
}

std::optional<std::size_t> ChooseMember(const std::vector<ListedMember>& members, bool ansi) {
  std::vector<PathParts> split;
  split.reserve(members.size());
  for (const ListedMember& member : members) split.push_back(SplitPath(member.path));

  // An optional holding npos still tests true, so a level that is ruled out returns here instead
  // of falling through to DESC.SDI.
  if (const auto top = Level(members, split, 1, kDescriptionName)) return Taken(top);
  if (const auto sdi = Level(members, split, 1, kSdiName)) return Taken(sdi);
  const bool wrapped = WrappedInOneDirectory(members, split);
  if (wrapped) {
    if (const auto inner = Level(members, split, 2, kDescriptionName)) return Taken(inner);
  }
  if (!ansi) return std::nullopt;
  if (const auto top = Level(members, split, 1, kAnsiName)) return Taken(top);
  if (wrapped) {
    if (const auto inner = Level(members, split, 2, kAnsiName)) return Taken(inner);
  }
  return std::nullopt;
}

}  // namespace standin
