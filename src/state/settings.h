#pragma once
#include <cstdint>
#include <string>

namespace state {

constexpr int32_t kMostNewDays = 36500;

// The values of the configuration file's eleven keys and of the optional ones.
// 0 and empty mean "not found".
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
  // Optional: the further outputs (empty: not written) and the age of a new file.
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
