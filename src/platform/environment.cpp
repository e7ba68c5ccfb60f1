/*
 * Asks the kernel and the C library about the running process. KeepCommandLine has to come before
 * ParamCount and FirstParam, which read the two variables it fills; the other functions depend on
 * no stored state.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

namespace {
int argCount = 0;
char** argWords = nullptr;
}  // namespace

void KeepCommandLine(int argc, char** argv) {
  argCount = argc;
  argWords = argv;
}

int ParamCount() { return argCount > 1 ? argCount - 1 : 0; }

std::string FirstParam() { return ParamCount() > 0 ? std::string(argWords[1]) : std::string(); }

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string OwnProgramPath() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminating zero and doesn't report truncation, so a result that fills the
  // buffer counts as failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return std::string();
  return std::string(path, static_cast<std::size_t>(length));
}

std::string SystemRelease() {
  utsname name{};
  return ::uname(&name) == 0 ? std::string(name.release) : std::string();
}

std::string UserAndGroup() { return std::to_string(::getuid()) + ":" + std::to_string(::getgid()); }

std::size_t ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask comes first because it can hold fewer processors than are online, which is
  // the fallback.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<std::size_t>(online) : 1;
}

}  // namespace platform
