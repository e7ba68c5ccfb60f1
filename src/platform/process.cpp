/*
 * Flushes the console before _exit, which runs no exit handlers or static destructors.
 */
#include "platform/process.h"

#include <unistd.h>

#include "platform/console.h"

namespace platform {

void EndProcess(int code) {
  FlushConsole();
  ::_exit(code);
}

}  // namespace platform
