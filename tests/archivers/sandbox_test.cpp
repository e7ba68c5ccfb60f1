// The stand-ins' sandbox, applied in a child process to a temporary directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sandbox.h"

namespace fs = std::filesystem;

namespace {

struct Attempt {
  const char* label;
  const char* path;  // relative to the work directory
  int flags;
  bool allowed;
};

TEST(StandinSandbox, ReachesOnlyTheArchiveAndTheWorkDirectory) {
  if (standin::LandlockAbi() == 0) GTEST_SKIP() << "this kernel has no Landlock";
  char pattern[] = "/tmp/standin-sandbox.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "work");
  fs::create_directories(root / "area");
  for (const char* name : {"area/GAME.ZIP", "area/OTHER.ZIP", "secret.txt", "work/old.txt"})
    std::ofstream(root / name) << "bytes";

  const Attempt attempts[] = {
      {"read the archive", "../area/GAME.ZIP", O_RDONLY, true},
      {"create a file in the work directory", "made.txt", O_WRONLY | O_CREAT | O_EXCL, true},
      {"write a file in the work directory", "old.txt", O_WRONLY, true},
      {"read another archive beside it", "../area/OTHER.ZIP", O_RDONLY, false},
      {"read a file outside", "../secret.txt", O_RDONLY, false},
      {"write a file outside", "../secret.txt", O_WRONLY, false},
      {"create a file outside", "../stolen.txt", O_WRONLY | O_CREAT | O_EXCL, false},
      {"create a file in the area", "../area/stolen.txt", O_WRONLY | O_CREAT | O_EXCL, false},
      {"read a system file", "/etc/passwd", O_RDONLY, false},
      {"read in the work directory", "old.txt", O_RDONLY, false},
      {"list the work directory", ".", O_RDONLY | O_DIRECTORY, false},
      {"create a file in /tmp", "/tmp/standin-sandbox-stolen", O_WRONLY | O_CREAT | O_EXCL, false},
  };
  constexpr int kCount = sizeof attempts / sizeof attempts[0];

  int results[2];
  ASSERT_EQ(pipe(results), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // One byte per attempt: 'y' when the open worked, 'n' when it failed.
    close(results[0]);
    char outcome[kCount + 1] = {};
    if (chdir((root / "work").c_str()) != 0) _exit(2);
    standin::Allowance allowance;
    allowance.archive = "../area/GAME.ZIP";
    if (standin::Confine(allowance) != standin::Confinement::Confined) _exit(3);
    for (int i = 0; i < kCount; ++i) {
      const int fd = open(attempts[i].path, attempts[i].flags | O_CLOEXEC, 0644);
      outcome[i] = fd >= 0 ? 'y' : 'n';
      if (fd >= 0) close(fd);
    }
    _exit(write(results[1], outcome, kCount) == kCount ? 0 : 4);
  }
  close(results[1]);
  char outcome[kCount] = {};
  const ssize_t got = read(results[0], outcome, kCount);
  close(results[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  ASSERT_EQ(got, kCount);
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(outcome[i], attempts[i].allowed ? 'y' : 'n') << attempts[i].label;
  EXPECT_FALSE(fs::exists(root / "stolen.txt"));
  EXPECT_FALSE(fs::exists("/tmp/standin-sandbox-stolen"));
  fs::remove_all(root);
  fs::remove("/tmp/standin-sandbox-stolen");
}

TEST(StandinSandbox, LimitsCapFilesAtTheDescriptionSizeAndForbidNewPrivileges) {
  char pattern[] = "/tmp/standin-limits.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/big";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    standin::LimitResources();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) _exit(2);
    const std::string cap(1048576, 'x');
    const bool cap_fits = write(fd, cap.data(), cap.size()) == static_cast<ssize_t>(cap.size());
    const bool beyond_fails = write(fd, "x", 1) < 0 && errno == EFBIG;
    rlimit cpu = {};
    getrlimit(RLIMIT_CPU, &cpu);
    const bool all = cap_fits && beyond_fails && prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1 &&
                     cpu.rlim_cur != RLIM_INFINITY;
    _exit(all ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  fs::remove_all(pattern);
}

}  // namespace
