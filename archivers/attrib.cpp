/*
 * Works in two passes: the first reads the switches and checks each name with lstat, the second
 * changes modes, so a bad name found early stops the run before any chmod.
 */
#include "attrib.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace standin {

int RunAttrib(int argc, char** argv) {
  enum class Change { None, Writable, ReadOnly } change = Change::None;
  std::vector<const char*> files;
  bool refused = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-r" || arg == "-R") {
      // The last switch given wins and applies to every file, also to those named before it.
      change = Change::Writable;
    } else if (arg == "+r" || arg == "+R") {
      change = Change::ReadOnly;
    } else if (arg.size() > 1 && (arg[0] == '-' || arg[0] == '+')) {
      std::fprintf(stderr, "attrib: unsupported attribute %s\n", argv[i]);
      return 2;
    } else {
      files.push_back(argv[i]);
      struct stat file;
      if (lstat(argv[i], &file) != 0 || !S_ISREG(file.st_mode)) {
        std::fprintf(stderr, "attrib: not a file: %s\n", argv[i]);
        refused = true;
      }
    }
  }
  if (change == Change::None || files.empty()) {
    std::fprintf(stderr, "usage: attrib +r|-r FILE...\n");
    return 2;
  }
  if (refused) return 1;
  int status = 0;
  for (const char* path : files) {
    struct stat file;
    // Looked up again for the current mode, and because chmod would follow a link put there since
    // the first pass.
    if (lstat(path, &file) != 0 || !S_ISREG(file.st_mode)) {
      status = 1;
      continue;
    }
    mode_t mode = file.st_mode & 07777;
    // So +r turns 0664 into 0444, and -r turns 0444 into 0644.
    mode = change == Change::Writable ? (mode | S_IWUSR) : (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    if (chmod(path, mode) != 0) {
      std::perror("attrib");
      status = 1;
    }
  }
  return status;
}

}  // namespace standin
