#pragma once
#include <string>

namespace state {

// The long-lived reader: the stand-in found on PATH as pkunzip or lha when it
// is this program's own (the one installed beside it), started in its serve
// mode; empty Program: the archives all go to the archivers as found. Zip and
// Lha say which of the two stages it takes. Set once after archiver discovery;
// read by the harvest.
struct ArchiveReaderRecord {
  std::string Program;
  bool Zip = false;
  bool Lha = false;
};
extern ArchiveReaderRecord ArchiveReader;

}  // namespace state
