#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The command line as the program received it.
void KeepCommandLine(int argc, char** argv);
int ParamCount();         // words after the program name
std::string FirstParam();  // the first of them, whole; empty when there is none

// The value of an environment variable; empty when it is not defined.
std::string EnvironmentValue(const char* name);

// The full path of this program's executable file; empty when it cannot be
// told.
std::string OwnProgramPath();

// The kernel's release ("6.1.0-18-amd64"), and the user and group the program
// runs as: what decides how far the archivers' sandbox and the permissions reach.
std::string SystemRelease();
std::string UserAndGroup();

// The processors this program may run on (its CPU affinity); at least 1.
std::size_t ProcessorCount();

}  // namespace platform
