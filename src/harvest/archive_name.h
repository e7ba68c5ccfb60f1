#pragma once
#include <string>

namespace harvest {

// The file name completed with blanks to 12 characters.
std::string PaddedName(const std::string& name);

// The type: everything after the last full stop of the padded name, without
// the padding and completed with blanks to at least three characters, or its
// first three characters when it has none. Kept as stored; the type tests
// compare it in capitals, so "GAME.ZIP~" has the type "ZIP~", which is none.
std::string ArchiveExt(const std::string& paddedName);

// Selection by SCANEXT: with "Y" only the types the archivers handle (EXE, ZIP,
// ARJ, SDN, LZH and LHA), with anything else every file.
bool IsSelected(const std::string& archiveExt, char scanExt);

// The types that, with ALLTYPES Y, go to the fourth archiver: RAR, 7Z, CAB,
// TAR and the compressed TARs (TGZ, TBZ, TBZ2, TXZ, TZST, and TAR.GZ, TAR.BZ2,
// TAR.XZ, TAR.ZST, read from the last two full stops), in any letter case.
bool IsOtherArchiveType(const std::string& name);

// How a name found by the directory search stands in the list.
enum class NameFitness { Fit, Unfit };

// The name as the list holds it, in `listed`: a UTF-8 name with characters
// beyond ASCII in CP437, one byte each, when CP437 has every one of them (any
// other name as it is). Unfit: a name that begins with a blank (it would read
// back as a continuation line), holds a control character (below 32, or 127:
// a line end would split the line, an escape sequence reach the list) or a
// character CP437 lacks. A name longer than the 12-character name column is fit:
// its entry begins with a long-name line.
NameFitness ListedName(const std::string& name, std::string& listed);

}  // namespace harvest
