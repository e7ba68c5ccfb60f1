#pragma once
#include <cstdint>
#include <string>

namespace state {

// The most entries a list holds when MAXFILES is not given.
constexpr int32_t kDefaultMaxFiles = 5000;
constexpr int32_t kLargestMaxFiles = 1000000;

// NEWDAYS at most: a hundred years.
constexpr int32_t kMostNewDays = 36500;

// The values of the configuration file's keys. 0 and empty mean "not found".
struct SettingsRecord {
  uint8_t FirstCode = 0;    // FIRSTCODE, 74..80
  std::string Header;       // HEADER, ended by "." (padded once the file is read)
  std::string UnknownCode;  // UNKNOWNCODE, 3 characters
  std::string Comment;      // COMMENT, two blanks first (padded once the file is read)
  char DateForm = 0;        // DATE, 'E' or 'F'
  std::string OutputFile;   // FILE
  std::string SortMode;     // SORT, "D", "N" or "DN"
  char ForceDate = 0;       // FORCEDATE, 'Y' or 'N'
  char AddRealDate = 0;     // ADD_REAL_DATE
  char ScanExt = 0;         // SCANEXT
  char LzhExe = 0;          // LZHEXE
  // Optional keys: 0 when absent, which counts as 'N' (as 'Y' for CACHE); a
  // present key must be 'Y' or 'N'.
  char AllTypes = 0;        // ALLTYPES: RAR, 7Z, CAB and the TAR types read too
  char MoreDesc = 0;        // MOREDESC: FILES.BBS, DESCRIPT.ION and FILE_ID.ANS read too
  // MAXFILES, optional: the most entries the list may hold, 1 to 1 000 000;
  // 0 when the key is given with an invalid value.
  int32_t MaxFiles = kDefaultMaxFiles;
  char Cache = 0;           // CACHE: 'N' turns the description cache off
  // Optional: the outputs beside the list (empty: not written) and the age of a
  // new file.
  std::string Utf8File;  // UTF8FILE
  std::string HtmlFile;  // HTMLFILE
  std::string JsonFile;  // JSONFILE
  std::string NewFile;   // NEWFILE, written with NEWDAYS
  int32_t NewDays = 0;   // NEWDAYS, 1..kMostNewDays; -1: given but invalid
};

// Written once by the configuration reader; read by the run driver, the
// harvest, the catalogue phases, the date stamp and the exit handler.
extern SettingsRecord Settings;

}  // namespace state
