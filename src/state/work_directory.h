#pragma once
#include <string>

#include "platform/child_process.h"

namespace state {

// Where an archiver works: a private directory of the run (full path; empty
// when there is none), where it leaves file_id.diz, and the archiver running
// there. Made by the run driver before the harvest; the harvest runs the
// archivers in it; PlannedExit and the exit handler end a running archiver and
// remove the directory.
struct WorkRecord {
  std::string Directory;
  platform::RunningChild Archiver;
};
extern WorkRecord ArchiverWork;

// The full path of the working directory of the run, where relative DIR paths
// start; set with the work directory.
extern std::string RunDirectory;

}  // namespace state
