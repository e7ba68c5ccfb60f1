#pragma once
// End-to-end test support: a temporary working directory in which build/tarvell
// runs with a PATH of the test's own, its screen output captured.
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
  int exitCode = -1;   // the exit status, or 128 + signal
  std::string screen;  // everything written to standard output and error
};

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

  void WriteFile(const std::string& relative, const std::string& content) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeDir(const std::string& relative) const;
  // Sets the modification time (local time) of a file.
  void SetDate(const std::string& relative, int year, int month, int day) const;
  // Names in a directory, sorted; "." and ".." left out.
  std::vector<std::string> List(const std::string& relative = ".") const;

  // Runs a sh command in the sandbox's root, its input empty and its output
  // discarded; its status as std::system gives it (0: it succeeded).
  int Shell(const std::string& command) const;

  // Writes an executable sh script into bin/ (the PATH of Run by default). The
  // script gets PATH=/usr/bin:/bin first, so it can use the usual tools.
  void WriteStandIn(const std::string& name, const std::string& body) const;

  // Runs build/tarvell in the sandbox with these arguments and PATH (the
  // sandbox's bin/ when empty). `extraEnv` entries are NAME=value.
  RunResult Run(const std::vector<std::string>& args, const std::string& pathValue = std::string(),
                const std::vector<std::string>& extraEnv = {}) const;
  // The same in two steps: Start gives the running program's process id,
  // Wait waits for it to end.
  int Start(const std::vector<std::string>& args, const std::string& pathValue = std::string(),
            const std::vector<std::string>& extraEnv = {}) const;
  RunResult Wait(int pid) const;

  // Later runs start this program instead of build/tarvell (a copy of it with
  // stand-ins of the test's own beside it).
  void SetProgram(const std::string& path) { program_ = path; }

  // Later runs may write no file beyond this size (RLIMIT_FSIZE, as `ulimit -f`
  // sets it); 0 = no limit.
  void SetFileSizeLimit(long bytes) { fileSizeLimit_ = bytes; }

  // Later runs start in this directory of the sandbox instead of its root (the
  // captured screen stays in the root).
  void SetWorkingDirectory(const std::string& relative) { workingDirectory_ = relative; }

 private:
  std::string root_;
  std::string program_ = TARVELL_BINARY;
  long fileSizeLimit_ = 0;
  std::string workingDirectory_ = ".";
};

// The directory of the compiled stand-ins, built beside the program.
std::string StandinsDirectory();

// The tools of the list that are not on PATH, each after a blank ("" when all are).
std::string MissingTools(const std::vector<std::string>& tools);

// The text in single quotes, for a sh command line.
std::string Quoted(const std::string& text);

// Puts the sandbox's root in place of every @ROOT@ in the text.
void ReplaceRoot(std::string& text, const std::string& root);

// Lines joined with CR LF, each line ended.
std::string CrLf(const std::vector<std::string>& lines);

// A configuration with every key valid; `extra` lines (DIR lines, overrides)
// follow, so that for a repeated key the later line wins.
std::string ValidConfig(const std::vector<std::string>& extra = {});

// The log with its clock readings masked: "# hh:mm:ss  " for the time stamps,
// "----------  DAY, " for the day line, "DATELINE" for a no-archiver date line.
std::string MaskClock(const std::string& log);

}  // namespace testing_support
