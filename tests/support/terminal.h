#pragma once
// End-to-end test support for the live screen: runs build/tarvell on a
// pseudo-terminal and reads its ANSI output into an 80 by 25 grid of characters
// and colours, the way a terminal would show it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

class TerminalModel {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TerminalModel();
  void Feed(const std::string& bytes);

  // The characters of a row (1-based), 80 cells, each cell one UTF-8 character.
  std::string Row(int row) const;
  // The row's text from a column, `length` cells long.
  std::string Text(int column, int row, int length) const;
  // The SGR foreground code a cell was written with (39 = the default).
  int Colour(int column, int row) const;
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  int Bells() const { return bells_; }
  int CurrentColour() const { return colour_; }

 private:
  struct Cell {
    std::string character = " ";
    int colour = 39;
  };
  void Put(const std::string& character);
  void Escape(const std::string& parameters, char command);

  std::vector<Cell> cells_;
  int column_ = 1, row_ = 1, colour_ = 39, bells_ = 0;
  std::string pending_;  // an unfinished escape sequence or UTF-8 character
};

// A run of build/tarvell on a pseudo-terminal in a working directory.
class PtyRun {
 public:
  // `extraEnv` entries are NAME=value.
  PtyRun(const std::string& workingDir, const std::vector<std::string>& args, const std::string& pathValue,
         const std::string& term = "xterm", std::vector<std::string> extraEnv = {});
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Reads output until `text` has appeared (true) or the timeout passed.
  bool WaitFor(const std::string& text, int timeoutMs);
  // Sends the signal once.
  void Signal(int signal);
  // Types Ctrl-C on the terminal: SIGINT for its whole foreground process group,
  // as a real key press.
  void PressCtrlC();
  // Sends the signal every `intervalMs` until the process ends or the timeout
  // passed; true when it ended.
  bool SignalUntilExit(int signal, int intervalMs, int timeoutMs);
  // Reads the rest of the output and waits for the end; the exit status.
  int Finish();
  const std::string& Output() const { return output_; }

 private:
  void ReadFor(int timeoutMs);
  bool Reap(bool block);

  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = -1;
  bool ended_ = false;
  std::string output_;
};

}  // namespace testing_support
