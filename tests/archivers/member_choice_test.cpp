// Which member the stand-ins take as an archive's description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "member_choice.h"

using standin::ChooseMember;
using standin::kDescriptionMax;
using standin::ListedMember;

namespace {

// A member with the fields a description needs, so that a case changes just the one it is about.
// The default size of 20 is neither empty nor over kDescriptionMax; encrypted keeps its own
// default.
ListedMember File(const std::string& path, std::uint64_t size = 20) {
  ListedMember member;
  member.path = path;
  member.regular = true;
  member.sized = true;
  member.size = size;
  return member;
}

// Leaves regular and size at their defaults. The callers end the path with a slash, as in "GAME/".
ListedMember Directory(const std::string& path) {
  ListedMember member;
  member.path = path;
  member.directory = true;
  member.sized = true;
  return member;
}

struct Case {
  const char* label;
  std::vector<ListedMember> members;
  // Counts from 0 over the whole member list, directories included: with GAME/, GAME/README and
  // GAME/FILE_ID.DIZ the description is 2.
  int want;  // index of the member taken, -1 for none
};

TEST(MemberChoice, TakesTheDescriptionWhereFileAreasKeepIt) {
  // These three members each differ from a fit FILE_ID.DIZ in a single field, so a refusal can be
  // put down to that field.
  ListedMember link = File("FILE_ID.DIZ");
  link.regular = false;
  ListedMember crypt = File("FILE_ID.DIZ");
  crypt.encrypted = true;
  ListedMember unsized = File("FILE_ID.DIZ");
  unsized.sized = false;
  // The order of members matters, since the answer is a position: several cases put the losing
  // member first, so that taking the first match would fail them. Where two members fit equally
  // well, as with FILE_ID.DIZ and file_id.diz, the answer is none rather than a guess. An unfit
  // FILE_ID.DIZ also ends the choice: the link beside DESC.SDI gives -1, not 1.
  const std::vector<Case> cases = {
      {"top level, any case", {File("README.TXT"), File("File_Id.Diz")}, 1},
      {"top level before a subdirectory's", {File("SUB/FILE_ID.DIZ"), File("FILE_ID.DIZ")}, 1},
      {"DESC.SDI when there is no file_id.diz", {File("README.TXT"), File("desc.sdi")}, 1},
      {"file_id.diz before DESC.SDI", {File("DESC.SDI"), File("FILE_ID.DIZ")}, 1},
      {"DESC.SDI before one wrapping directory", {File("GAME/FILE_ID.DIZ"), File("DESC.SDI")}, 1},
      {"one wrapping directory", {Directory("GAME/"), File("GAME/README"), File("GAME/FILE_ID.DIZ")}, 2},
      {"one wrapping directory without its entry", {File("GAME/FILE_ID.DIZ")}, 0},
      {"a file beside the directory", {File("GAME/FILE_ID.DIZ"), File("README")}, -1},
      {"two directories", {File("A/FILE_ID.DIZ"), File("B/README")}, -1},
      {"two levels down", {File("GAME/SUB/FILE_ID.DIZ")}, -1},
      {"wildcard in the directory", {File("G*/FILE_ID.DIZ")}, -1},
      {"option-like directory", {File("-d/FILE_ID.DIZ")}, -1},
      {"two names differing in case", {File("FILE_ID.DIZ"), File("file_id.diz")}, -1},
      {"the same name twice", {File("FILE_ID.DIZ"), File("FILE_ID.DIZ")}, -1},
      {"twice in the wrapping directory", {File("G/FILE_ID.DIZ"), File("G/file_id.diz")}, -1},
      {"an unfit one rules out DESC.SDI", {link, File("DESC.SDI")}, -1},
      {"a directory of that name", {Directory("FILE_ID.DIZ/"), File("FILE_ID.DIZ/x")}, -1},
      {"encrypted", {crypt}, -1},
      {"size unknown", {unsized}, -1},
      {"empty", {File("FILE_ID.DIZ", 0)}, -1},
      {"at the cap", {File("FILE_ID.DIZ", kDescriptionMax)}, 0},
      {"over the cap", {File("FILE_ID.DIZ", kDescriptionMax + 1)}, -1},
      {"climbing", {File("../FILE_ID.DIZ")}, -1},
      {"climbing inside", {File("SUB/../FILE_ID.DIZ")}, -1},
      {"absolute", {File("/FILE_ID.DIZ")}, -1},
      {"absolute in one directory", {File("/tmp/FILE_ID.DIZ")}, -1},
      {"dot slash", {File("./FILE_ID.DIZ")}, -1},
      {"backslash path", {File("SUB\\FILE_ID.DIZ"), File("README")}, -1},
      {"names alike", {File("FILE_ID.DIZ "), File("XFILE_ID.DIZ"), File("FILE_ID.DI")}, -1},
      {"nothing listed", {}, -1},
  };
  for (const Case& c : cases) {
    const auto chosen = ChooseMember(c.members);
    // Tests whether there is a result before reading it, because position 0 is a valid choice and
    // must stay apart from -1. The label names the failing row, and the loop goes on to the next
    // one.
    EXPECT_EQ(chosen ? static_cast<int>(*chosen) : -1, c.want) << c.label;
  }
}

TEST(MemberChoice, FileIdAnsWhenAskedForAndNoFileIdDiz) {
  // Hides the Case of the enclosing namespace, because each list here has two expected results.
  struct Case {
    const char* label;
    std::vector<ListedMember> members;
    // For README and FILE_ID.ANS these are -1 and 1: the second member counts just when asked for.
    // Equal values, as in the rows where file_id.diz or DESC.SDI wins, show that asking does not
    // change the choice.
    int plain, ansi;  // chosen without and with FILE_ID.ANS asked for
  } cases[] = {
      {"only FILE_ID.ANS", {File("README"), File("FILE_ID.ANS")}, -1, 1},
      {"in any letter case", {File("file_id.ans")}, -1, 0},
      {"file_id.diz wins", {File("FILE_ID.ANS"), File("FILE_ID.DIZ")}, 1, 1},
      {"DESC.SDI wins", {File("FILE_ID.ANS"), File("DESC.SDI")}, 1, 1},
      {"a wrapped file_id.diz wins", {File("G/FILE_ID.ANS"), File("G/FILE_ID.DIZ")}, 1, 1},
      {"wrapped", {Directory("G/"), File("G/FILE_ID.ANS")}, -1, 1},
      {"twice", {File("FILE_ID.ANS"), File("file_id.ans")}, -1, -1},
      {"climbing", {File("../FILE_ID.ANS")}, -1, -1},
  };
  for (const Case& c : cases) {
    const auto plain = ChooseMember(c.members);
    // The same list goes through again with the flag set, so a difference between the two results
    // can come from the flag alone.
    const auto ansi = ChooseMember(c.members, true);
    EXPECT_EQ(plain ? static_cast<int>(*plain) : -1, c.plain) << c.label;
    EXPECT_EQ(ansi ? static_cast<int>(*ansi) : -1, c.ansi) << c.label;
  }
}

}  // namespace
