#pragma once
// Inside the platform layer only: the stamp of a stat() result.
#include <sys/stat.h>

#include "platform/files.h"

namespace platform {

FileStamp StampOf(const struct stat& st);

}  // namespace platform
