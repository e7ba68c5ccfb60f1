// Which member of an archive is its description: the rules every reader of the
// stand-ins (libarchive in-process and the real archivers' listings) shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// A description is taken whole or not at all: a member over this size is
// passed over, never cut.
constexpr std::uint64_t kDescriptionMax = 1048576;

// One entry of an archive as a reader lists it.
struct ListedMember {
  std::string path;        // as stored, "/" (or "\") between the parts
  bool regular = false;    // a plain file: no link, directory or device
  bool directory = false;
  bool encrypted = false;
  bool sized = false;      // `size` is known
  std::uint64_t size = 0;
};

// file_id.diz in any letter case.
bool IsDescriptionName(std::string_view name);
// file_id.ans in any letter case: the ANSI form of the description, named
// after file_id.diz on a call that takes it too.
bool IsAnsiDescriptionName(std::string_view name);

// The member to take, in this order: the top-level file_id.diz; else the
// top-level DESC.SDI; else, when everything in the archive lies in one
// top-level directory, the file_id.diz in it. Names compare without regard
// to letter case. At the first of these levels where a name occurs, it must
// occur once and be a regular, unencrypted member of 1 to kDescriptionMax
// bytes, or nothing is taken. Paths with empty, "." or ".." parts never count.
// With `ansi`, an archive in which none of these occurs gives its FILE_ID.ANS,
// at the top level or else in the one directory, by the same rules.
std::optional<std::size_t> ChooseMember(const std::vector<ListedMember>& members, bool ansi = false);

// A path with no empty, "." or ".." part (so neither absolute nor climbing).
bool PlainPath(std::string_view path);

// A member that ChooseMember could pick: a description name at the top level
// or one directory down. Readers that must fetch data as they list use it.
bool MayBeChosen(const ListedMember& member, bool ansi = false);

// A top-level file_id.diz: the first choice, which needs no later member.
bool IsTopLevelDescription(const ListedMember& member);

}  // namespace standin
