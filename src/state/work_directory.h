#pragma once
#include <string>

#include "platform/child_process.h"

namespace state {

// Where the archivers work: a private directory of the run (full path; empty
// when there is none), with one directory in it for each worker of the harvest,
// where that worker's archivers leave file_id.diz; and the archivers running,
// one slot for each worker. The directory is made by the run driver before the
// harvest; the harvest makes the workers' directories and runs the archivers;
// PlannedExit and the exit handler end every running archiver and remove the
// directory with all it holds.
struct WorkRecord {
  std::string Directory;
  platform::RunningChildren Archivers;
};
extern WorkRecord ArchiverWork;

// The full path of the working directory of the run, where relative DIR paths
// start; set with the work directory.
extern std::string RunDirectory;

}  // namespace state
