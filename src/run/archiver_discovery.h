#pragma once
#include <functional>
#include <string>

namespace run {

// The first PATH entry + suffix at which the probe finds something, or the
// empty text.
// PATH is cut to 82 characters; entries are separated by ":"; the probe comes
// before the test, so an empty PATH or entry probes the suffix alone.
std::string FindOnPathIn(const std::string& pathValue, const std::string& suffix,
                         const std::function<bool(const std::string&)>& probe);

// A probed path as a full path: one written relative to the working directory
// (a relative PATH entry) is put under `workingDirectory`, without a leading
// "./", so that the program starts from any directory.
std::string FullProgramPath(const std::string& probed, const std::string& workingDirectory);

// Fills ArchiverPrograms, each with the full path of the first executable
// regular file of its name along PATH, as execvp would take it; halts with exit
// code 2 when none of pkunzip, arj and lha is found and warns (with a 5-second
// pause) when attrib is missing. xdiz, the archiver of the types ALLTYPES adds,
// is looked for too; without it those types only get no description.
void DiscoverArchivers();

}  // namespace run
