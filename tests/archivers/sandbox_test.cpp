// The stand-ins' sandbox, applied in a child process to a temporary directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sandbox.h"

namespace fs = std::filesystem;

namespace {

struct Attempt {
  const char* label;
  // An absolute path ignores the work directory and is opened as it stands.
  const char* path;  // relative to the work directory
  int flags;
  // Whether the open must succeed; a refusal is expected otherwise, whatever its errno.
  bool allowed;
};

TEST(StandinSandbox, ReachesOnlyTheArchiveAndTheWorkDirectory) {
  // Without Landlock there is nothing to confine with, and the refusals below could not be
  // expected.
  if (standin::LandlockAbi() == 0) GTEST_SKIP() << "this kernel has no Landlock";
  // A writable array, because mkdtemp puts the name it made in place of the X's.
  char pattern[] = "/tmp/standin-sandbox.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "work");
  fs::create_directories(root / "area");
  // The files to be refused must exist; otherwise their opens would fail for want of a file and
  // prove nothing about the sandbox.
  for (const char* name : {"area/GAME.ZIP", "area/OTHER.ZIP", "secret.txt", "work/old.txt"})
    std::ofstream(root / name) << "bytes";

  // The work directory is expected to give writing without reading: old.txt opens with O_WRONLY
  // but not with O_RDONLY, and the directory cannot be listed. The creating attempts use O_EXCL,
  // so their names must not exist beforehand.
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

  // Made before the fork so that both processes hold it. The child can still report through it
  // once confined, since Landlock checks the opening of files and not writes to a descriptor
  // already open.
  int results[2];
  ASSERT_EQ(pipe(results), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The confinement cannot be lifted again, so a child takes it on and the test process stays free
  // to check and clean up. The child leaves by _exit, which skips the exit handlers and buffered
  // output copied from the parent.
  if (child == 0) {
    // One byte per attempt: 'y' when the open worked, 'n' when it failed.
    close(results[0]);
    char outcome[kCount + 1] = {};
    // Comes before Confine, because the archive's path and the attempts' relative paths start from
    // the work directory.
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
  // With the parent's copy of the write end closed, a child that ends early gives the read an end
  // of file; otherwise the read would wait for ever.
  close(results[1]);
  char outcome[kCount] = {};
  const ssize_t got = read(results[0], outcome, kCount);
  close(results[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child's exit code names the step that failed: 2 for chdir, 3 for the confinement, 4 for
  // the report.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  ASSERT_EQ(got, kCount);
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(outcome[i], attempts[i].allowed ? 'y' : 'n') << attempts[i].label;
  // Looks at the disk as well, apart from what the child reported.
  EXPECT_FALSE(fs::exists(root / "stolen.txt"));
  EXPECT_FALSE(fs::exists("/tmp/standin-sandbox-stolen"));
  fs::remove_all(root);
  // A file left here would make the O_EXCL attempt of the next run fail by itself and pass for a
  // refusal. Removing a name that does not exist is no error.
  fs::remove("/tmp/standin-sandbox-stolen");
}

TEST(StandinSandbox, LimitsCapFilesAtTheDescriptionSizeAndForbidNewPrivileges) {
  char pattern[] = "/tmp/standin-limits.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/big";
  // The limits and the no-new-privileges flag stay with a process, so they are set in a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    standin::LimitResources();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) _exit(2);
    // Exactly the limit, 1048576 bytes: the first write must go through whole, and the one further
    // byte, starting at the limit, must fail. A write that crossed the limit could instead come
    // back short, without an error.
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

// Makes the Landlock system calls fail with ENOSYS in this process and what
// it runs, as on a kernel without Landlock.
bool HideLandlock() {
  // Jumps count from the next instruction. A call number below landlock_create_ruleset skips two
  // and reaches ALLOW; one above landlock_restrict_self skips one and reaches it too; those from
  // the first to the last get ENOSYS. With 444 to 446 for the three calls, 443 and 447 pass and
  // 445 fails. An added instruction means counting the jumps again.
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, SYS_landlock_create_ruleset, 0, 2),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, SYS_landlock_restrict_self, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(StandinSandbox, WithoutLandlockAStandinRunsAsBeforeAndSaysSoOnce) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is needed";
  char pattern[] = "/tmp/standin-nolandlock.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "work");
  std::ofstream(root / "FILE_ID.DIZ") << "found\r\n";
  ASSERT_EQ(std::system(("cd '" + root.string() + "' && zip -q GAME.ZIP FILE_ID.DIZ").c_str()), 0);
  const std::string standin = fs::path(TARVELL_BINARY).parent_path().string() + "/standins/pkunzip";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int err = open((root / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, 2) < 0 || chdir((root / "work").c_str()) != 0 || !HideLandlock()) _exit(120);
    // Makes sure that the filter works; if Landlock still answered, the run would not test the
    // case without it.
    if (standin::LandlockAbi() != 0) _exit(121);
    execl(standin.c_str(), "pkunzip", "../GAME.ZIP", "file_id.diz", static_cast<char*>(nullptr));
    _exit(122);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The archive holds FILE_ID.DIZ, but the result is read under the lower-case name that was asked
  // for. Binary mode keeps the CR LF for the comparison.
  std::ifstream diz(root / "work/file_id.diz", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(diz), {}), "found\r\n");
  std::ifstream err(root / "stderr.txt", std::ios::binary);
  // Compares the whole output, so a repeated message or any further line fails as well.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}),
            "pkunzip: this kernel has no Landlock: running without the sandbox\n");
  fs::remove_all(root);
}

}  // namespace
