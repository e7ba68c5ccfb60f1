/*
 * Runs the program on a pseudo-terminal and models what its output would show on a screen. PtyRun
 * starts the child and gathers its raw bytes, reading while it waits so that the child does not
 * stall on a full terminal buffer. TerminalModel takes bytes through Feed, which hands complete
 * characters to Put and complete escape sequences to Escape; these keep the cells, the cursor and
 * the current colour. Both use the same number of columns and rows, so cursor positions agree.
 */
#include "support/terminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace testing_support {

TerminalModel::TerminalModel() : cells_(kColumns * kRows) {}

void TerminalModel::Put(const std::string& character) {
  // Escape can place the cursor beyond the screen; characters written there are dropped. Rows and
  // columns count from 1, the cells from 0.
  if (column_ <= kColumns && row_ <= kRows) {
    Cell& cell = cells_[(row_ - 1) * kColumns + (column_ - 1)];
    cell.character = character;
    cell.colour = colour_;
  }
  // At the right edge the cursor stays put without wrapping, so the next character overwrites the
  // last cell.
  if (column_ < kColumns) ++column_;
}

void TerminalModel::Escape(const std::string& parameters, char command) {
  std::vector<int> numbers;
  std::string current;
  // The added semicolon closes the last number: "5;10" gives 5 and 10, and an empty string gives a
  // single 0, so numbers has at least one entry.
  for (char c : parameters + ";") {
    if (c == ';') {
      numbers.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
      current.clear();
    } else {
      current += c;
    }
  }
  switch (command) {
    case 'H':
      row_ = numbers.size() > 0 && numbers[0] > 0 ? numbers[0] : 1;
      column_ = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : 1;
      break;
    case 'J':
      if (numbers[0] == 2)
        for (Cell& cell : cells_) cell = Cell();
      break;
    case 'K':
      for (int c = column_; c <= kColumns; ++c) cells_[(row_ - 1) * kColumns + (c - 1)] = Cell();
      break;
    case 'm':
      // Each number replaces the one before it, so "1;31" leaves 31. A reset is stored as 39, the
      // default foreground.
      for (int n : numbers) colour_ = n == 0 ? 39 : n;
      break;
    default:
      break;
  }
}

// An unfinished sequence or character waits in pending_ for the next call, so the bytes may be
// split anywhere between reads.
void TerminalModel::Feed(const std::string& bytes) {
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (!pending_.empty() && pending_[0] == '\x1b') {
      pending_ += ch;
      if (pending_.size() >= 3 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        // The two leading bytes and the final letter are cut off: ESC [ 2 J passes "2" and 'J'.
        Escape(pending_.substr(2, pending_.size() - 3), ch);
        pending_.clear();
      }
      continue;
    }
    if (!pending_.empty()) {  // inside a UTF-8 character
      pending_ += ch;
      unsigned char lead = static_cast<unsigned char>(pending_[0]);
      // The lead byte tells the length: the box character ║ starts with 0xE2 and takes 3 bytes,
      // yet fills one cell.
      std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (pending_.size() == length) {
        Put(pending_);
        pending_.clear();
      }
      continue;
    }
    if (c == 0x1b || c >= 0xC0) {
      pending_ = ch;
    } else if (c == '\r') {
      column_ = 1;
    } else if (c == '\n') {
      // A line feed keeps the column, and on the bottom row it does nothing, as the model does not
      // scroll.
      if (row_ < kRows) ++row_;
    } else if (c == '\a') {
      ++bells_;
    } else if (c >= 0x20) {
      Put(std::string(1, ch));
    }
  }
}

std::string TerminalModel::Text(int column, int row, int length) const {
  std::string text;
  // The length counts cells, not bytes, and is cut off at the right edge.
  for (int c = column; c < column + length && c <= kColumns; ++c)
    text += cells_[(row - 1) * kColumns + (c - 1)].character;
  return text;
}

std::string TerminalModel::Row(int row) const { return Text(1, row, kColumns); }

int TerminalModel::Colour(int column, int row) const { return cells_[(row - 1) * kColumns + (column - 1)].colour; }

PtyRun::PtyRun(const std::string& workingDir, const std::vector<std::string>& args, const std::string& pathValue,
               const std::string& termValue, std::vector<std::string> extraEnv) {
  winsize size{};
  size.ws_row = TerminalModel::kRows;
  size.ws_col = TerminalModel::kColumns;
  // The child gets the terminal as its standard input, output and error; the parent reads and
  // writes the other end through master_.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    termios mode{};
    tcgetattr(STDIN_FILENO, &mode);
    cfmakeraw(&mode);  // the bytes as written, no line-end translation
    mode.c_lflag |= ISIG;  // but Ctrl-C still interrupts, as on a real terminal
    tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    std::string path = "PATH=" + pathValue;
    std::string home = "HOME=" + workingDir;
    std::string term = "TERM=" + termValue;
    std::vector<char*> envp = {&path[0], &home[0], &term[0]};
    for (std::string& entry : extraEnv) envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    std::string program = TARVELL_BINARY;
    std::vector<std::string> words = args;
    std::vector<char*> argv = {&program[0]};
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

PtyRun::~PtyRun() {
  if (!ended_ && pid_ > 0) {
    // The blocking wait after the kill collects the child, so no zombie is left behind.
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
}

void PtyRun::ReadFor(int timeoutMs) {
  pollfd fd{master_, POLLIN, 0};
  // At most one read of up to 4096 bytes follows, so longer output takes several calls. A timeout
  // or a failed read adds nothing.
  if (poll(&fd, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
}

bool PtyRun::Reap(bool block) {
  // A child can be collected just once, so later calls answer from the stored result.
  if (ended_) return true;
  int status = 0;
  pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r == pid_) {
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return ended_;
}

bool PtyRun::WaitFor(const std::string& text, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The search covers all output since the start, so text that has already appeared succeeds at
  // once.
  while (output_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    ReadFor(20);
    if (Reap(false)) {
      // The last output may still be in the terminal when the child ends, hence one more read
      // before the verdict.
      ReadFor(50);
      return output_.find(text) != std::string::npos;
    }
  }
  return true;
}

void PtyRun::Signal(int signal) {
  // Once the child is collected, its id may belong to another process.
  if (!ended_) kill(pid_, signal);
}

void PtyRun::PressCtrlC() {
  // The terminal turns this byte into SIGINT for its foreground process group, whereas Signal
  // addresses the one process.
  const char key = '\x03';
  if (!ended_ && write(master_, &key, 1) != 1) {
  }
}

bool PtyRun::SignalUntilExit(int signal, int intervalMs, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!Reap(false)) {
    if (std::chrono::steady_clock::now() > end) return false;
    kill(pid_, signal);
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(intervalMs);
    while (std::chrono::steady_clock::now() < next && !Reap(false)) ReadFor(5);
  }
  return true;
}

int PtyRun::Finish() {
  for (;;) {
    // There is no time limit here: a program that does not end by itself keeps this loop running.
    ReadFor(50);
    if (Reap(false)) break;
  }
  // Whatever is still buffered on the terminal.
  for (int i = 0; i < 20; ++i) {
    // The first read that brings nothing ends the draining; 20 reads take at most 81920 bytes.
    std::size_t before = output_.size();
    ReadFor(10);
    if (output_.size() == before) break;
  }
  return status_;
}

}  // namespace testing_support
