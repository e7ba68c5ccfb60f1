#include "platform/environment.h"

#include <cstdlib>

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

}  // namespace platform
