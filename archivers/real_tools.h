// Finding and running the real archivers: directly with execv, never through a
// shell, with the archive open as descriptor 3 so that a tool can be given
// /dev/fd/3 instead of a name it might read as a wildcard or an option.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace standin {

// The descriptor the tools find the archive on, and its name for them.
constexpr int kArchiveFd = 3;
constexpr const char* kArchiveFdPath = "/dev/fd/3";
// The descriptor on which a tool that insists on writing a file by name (arj)
// is given the pipe, and its name for it.
constexpr int kDataFd = 4;
constexpr const char* kDataFdPath = "/dev/fd/4";

// The first of `names` found in an absolute PATH directory, as a full path,
// or "" when none is there. A stand-in (this program under any name, or a
// copy of it) is passed over; so is a script when `binary_only` is set.
std::string FindTool(std::initializer_list<const char*> names, bool binary_only = false);

// Opens /dev/null for the tools' standard input and error. Called before the
// sandbox is entered, which does not let it be opened later.
bool OpenDevNull();

struct ToolRun {
  bool ran = false;     // started and ended by itself with an exit status
  int status = 0;       // that status
  bool overflow = false;  // wrote more than the cap to its standard output
  std::string output;   // what it wrote there, up to the cap
};

// Runs `argv` (argv[0] the full path) with stdin and stderr on /dev/null,
// `archive_fd` as descriptor 3 (when not -1), and reads what it writes to
// descriptor `data_at` (1, its standard output, or kDataFd with standard
// output on /dev/null) up to `cap` bytes; a tool that writes more is stopped.
ToolRun RunTool(const std::vector<std::string>& argv, int archive_fd, std::size_t cap, int data_at = 1);

}  // namespace standin
