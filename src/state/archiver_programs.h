#pragma once
#include <set>
#include <string>

namespace state {

// Full paths of the external programs as found on PATH; empty = not found.
struct ArchiverProgramsRecord {
  std::string Pkunzip;
  std::string Arj;
  std::string Lha;
  std::string Attrib;
  // The archiver of the types that ALLTYPES adds (RAR, 7Z, CAB, TAR...); a run
  // without it gives those no description.
  std::string Xdiz;
};
// Written by archiver discovery; read by the archiver invocation.
extern ArchiverProgramsRecord ArchiverPrograms;

// The log lines of programs that could not be started, each logged once;
// written by the harvest in the walk's order.
extern std::set<std::string> ArchiverStartFailures;

}  // namespace state
