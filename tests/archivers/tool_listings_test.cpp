// Reading the real archivers' listings, as they print them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_listings.h"

using standin::ListedMember;

namespace {

// path|r (regular) d (directory) e (encrypted)|size, one per member.
std::vector<std::string> Brief(const std::vector<ListedMember>& members) {
  std::vector<std::string> brief;
  // A member that is neither regular nor a directory leaves the middle part empty, so a symbolic
  // link of 11 bytes reads "LNK||11". A member whose size the parser did not find shows "?"
  // instead of a number, which keeps it apart from a real size of 0.
  for (const ListedMember& m : members)
    brief.push_back(m.path + "|" + (m.regular ? "r" : "") + (m.directory ? "d" : "") + (m.encrypted ? "e" : "") +
                    "|" + (m.sized ? std::to_string(m.size) : "?"));
  return brief;
}

using Want = std::vector<std::string>;

TEST(ToolListings, Zipinfo) {
  // The two heading lines and the totals line must give no member. The capital T in "Tx" is what
  // marks A B.TXT as encrypted, and a mode that begins with "?" still counts as a regular file.
  // The blank at the end of the last name belongs to the name and has to survive.
  const char* text =
      "Archive:  /dev/fd/3\n"
      "Zip file size: 611 bytes, number of entries: 5\n"
      "drwxr-xr-x  3.0 unx        0 bx stor 26-Dec-24 03:26 SUB/\n"
      "-rw-r--r--  3.0 unx        3 tx stor 26-Dec-24 03:26 SUB/FILE_ID.DIZ\n"
      "-rw-a--     2.0 fat       20 Tx defN 94-May-17 12:00 A B.TXT\n"
      "lrwxrwxrwx  3.0 unx       11 bx stor 26-Dec-24 03:26 LNK\n"
      "?rw-------  2.0 unx        4 b- stor 26-Dec-24 03:26 FILE_ID.DIZ \n"
      "5 files, 19 bytes uncompressed, 19 bytes compressed:  0.0%\n";
  EXPECT_EQ(Brief(standin::ParseZipinfoListing(text)),
            (Want{"SUB/|d|0", "SUB/FILE_ID.DIZ|r|3", "A B.TXT|re|20", "LNK||11", "FILE_ID.DIZ |r|4"}));
}

TEST(ToolListings, SevenZip) {
  // The block above the row of dashes has a Path too, the archive's own, and must not become a
  // member. X has no Attributes line and is still regular, while H is not, because of its Hard
  // Link line.
  const char* text =
      "--\nPath = /dev/fd/3\nType = zip\n\n----------\n"
      "Path = SUB\nFolder = +\nSize = 0\nAttributes = D drwxr-xr-x\nEncrypted = -\n\n"
      "Path = SUB/FILE_ID.DIZ\nFolder = -\nSize = 3\nAttributes =  -rw-r--r--\nEncrypted = -\n\n"
      "Path = LNK\nFolder = -\nSize = 11\nAttributes =  lrwxrwxrwx\n\n"
      "Path = X\nFolder = -\nSize = 5\nEncrypted = +\n\n"
      "Path = H\nFolder = -\nSize = 5\nHard Link = X\n\n"
      "Path = FILE_ID.DIZ\nFolder = -\nSize = 4\nAttributes = A\n\n"
      // 7-Zip 23 and later: a directory told by its mode alone.
      "Path = GAME\nSize = 0\nAttributes = D drwxr-xr-x\n";
  EXPECT_EQ(Brief(standin::Parse7zListing(text)),
            (Want{"SUB|d|0", "SUB/FILE_ID.DIZ|r|3", "LNK||11", "X|re|5", "H||5", "FILE_ID.DIZ|r|4", "GAME|d|0"}));
}

TEST(ToolListings, Lhasa) {
  // A member without a Unix mode, shown as "[generic]", counts as regular. The date column holds a
  // time or a year, and the name after it may contain blanks. A link keeps its " -> target" text
  // as part of the path, and being neither regular nor a directory it gets an empty middle part.
  const char* text =
      " PERMSSN    UID  GID      SIZE  RATIO     STAMP           NAME\n"
      "---------- ----------- ------- ------ ------------ --------------------\n"
      "[generic]                    3 100.0% Dec 24 03:26 sub/file_id.diz\n"
      "-rw-r--r--  1000/1000        5 100.0% Dec 24  1995 a b.txt\n"
      "lrwxrwxrwx     0/0           0 ****** Dec 24 03:26 file_id.diz -> /etc/passwd\n"
      "drwxr-xr-x     0/0           0 ****** Dec 24 03:26 sub/\n"
      "---------- ----------- ------- ------ ------------ --------------------\n"
      " Total         2 files       8 100.0% Dec 24 03:26\n";
  EXPECT_EQ(Brief(standin::ParseLhasaListing(text)),
            (Want{"sub/file_id.diz|r|3", "a b.txt|r|5", "file_id.diz -> /etc/passwd||0", "sub/|d|0"}));
}

TEST(ToolListings, Arj) {
  // Each member takes at least two lines: the path follows "001) ", and the size and mode stand on
  // the next line. The DTA and SymLink lines below that belong to the same member and add none.
  // The mode column may be blank, as for the MS-DOS member, which is regular; the link is the one
  // whose mode begins with "u".
  const char* text =
      "ARJ32 v 3.10, Copyright (c) 1998-2004, ARJ Software Russia.\n\n"
      "Processing archive: UP.ARJ\nArchive created: 2026-12-24 03:26:36, modified: 2026-12-24 03:26:36\n"
      "Sequence/Pathname/Comment/Chapters\n"
      "Rev/Host OS    Original Compressed Ratio DateTime modified Attributes/GUA BPMGS\n"
      "------------ ---------- ---------- ----- ----------------- -------------- -----\n"
      "001) SUB/FILE_ID.DIZ\n"
      " 11 UNIX              3          3 1.000 26-12-24 03:26:36 -rw-r--r-- ---  +0  \n"
      "                                   DTA   26-12-24 03:26:37\n"
      "002) A B.TXT\n"
      " 11 MS-DOS            5          5 1.000 26-12-24 03:26:36                  0  \n"
      "003) LNK\n"
      " 11 UNIX              0          0 0.000 26-12-24 03:26:36 urw-r--r-- ---   0  \n"
      "    SymLink -> /etc/passwd\n"
      "------------ ---------- ---------- -----\n"
      "     3 files          8          8 1.000 \n";
  EXPECT_EQ(Brief(standin::ParseArjListing(text)), (Want{"SUB/FILE_ID.DIZ|r|3", "A B.TXT|r|5", "LNK||0"}));
}

}  // namespace
