#pragma once
#include <cstdint>
#include <string>

#include "platform/text_file.h"

namespace run {

// Run-wide state shared by the phases.
extern int32_t StartSeconds;  // seconds since midnight at start-up

// Archives whose description each archiver was run for (counting rules in the
// archiver invocation).
extern uint16_t ZipCount;
extern uint16_t ArjCount;
extern uint16_t LzhCount;

// Full paths of the external programs as found on PATH; empty = not found.
struct ArchiverProgramsRecord {
  std::string Pkunzip;
  std::string Arj;
  std::string Lha;
  std::string Attrib;
};
extern ArchiverProgramsRecord ArchiverPrograms;

// The catalogue named by the FILE setting, and whether the run has created it
// (from then on an unplanned end erases it).
extern platform::TextFile CatalogueFile;
extern bool CatalogueNamed;

int32_t SecondsSinceMidnight(int hour, int minute, int second);

}  // namespace run
