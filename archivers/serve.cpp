#include "serve.h"

#include <fcntl.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "address_sanitizer.h"
#include "in_process.h"
#include "sandbox.h"

namespace standin {
namespace {

enum ServeExit { kChannelEnded = 0, kNoChannel = 2, kNoConfinement = 3, kOutOfProtocol = 4 };

constexpr int kChannel = 0;
constexpr std::size_t kRequestSize = 8;
constexpr std::size_t kAnswerHeaderSize = 12;
constexpr char kZipRequest = 'Z';
constexpr char kLhaRequest = 'L';
enum Outcome : unsigned char { kTaken = 0, kNoDescription = 1, kCannotRead = 2 };

// Descriptors: the standard three and the archives of the requests in flight,
// with room to spare; a request beyond it arrives without its descriptor.
constexpr rlim_t kMostDescriptors = 32;

// Set (to anything) by the tests, as for the stand-in started per archive:
// every archive then goes the real archivers' road, which this mode has not.
constexpr const char* kToolsOnlyVariable = "TARVELL_STANDIN_NO_LIBARCHIVE";

// The system calls the reading needs: the channel, the archive's descriptor,
// memory, the end. Every other call ends the process, but opening a file,
// which fails as the Landlock domain would refuse it (glibc and libarchive
// may try to load a character set table and go on without it).
bool AllowOnlyTheReading() {
#ifdef STANDIN_ADDRESS_SANITIZER
  // The sanitizer's runtime makes calls of its own (at exit above all).
  const uint32_t otherwise = SCMP_ACT_ERRNO(EPERM);
#else
  const uint32_t otherwise = SCMP_ACT_KILL_PROCESS;
#endif
  scmp_filter_ctx filter = seccomp_init(otherwise);
  if (filter == nullptr) return false;
  bool made = true;
  auto allow = [&](int call) { made = made && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0; };
  auto allowOnChannel = [&](int call) {
    made = made && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A0(SCMP_CMP_EQ, kChannel)) == 0;
  };
  allowOnChannel(SCMP_SYS(recvmsg));
  allowOnChannel(SCMP_SYS(write));
  for (int call : {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(fstat), SCMP_SYS(newfstatat),
                   SCMP_SYS(close), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(brk),
                   SCMP_SYS(madvise), SCMP_SYS(mprotect), SCMP_SYS(futex), SCMP_SYS(getrandom),
                   SCMP_SYS(clock_gettime), SCMP_SYS(rt_sigreturn), SCMP_SYS(exit), SCMP_SYS(exit_group)})
    allow(call);
#ifdef STANDIN_ADDRESS_SANITIZER
  for (int call : {SCMP_SYS(sigaltstack), SCMP_SYS(gettid), SCMP_SYS(getpid)}) allow(call);
#endif
  for (int call : {SCMP_SYS(open), SCMP_SYS(openat)})
    made = made && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), call, 0) == 0;
  made = made && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return made;
}

// No new privileges, no core and no ptrace by others, the resource limits of
// the stand-in, nothing to be written to any file, few descriptors; a
// Landlock domain with no rule at all (no file can be opened, no TCP
// connection made, no process outside signalled); then the system calls.
bool ConfineReader() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  LimitResources();
  if (prctl(PR_SET_DUMPABLE, 0) != 0) return false;
  const rlimit noFiles = {0, 0};
  const rlimit descriptors = {kMostDescriptors, kMostDescriptors};
  if (setrlimit(RLIMIT_FSIZE, &noFiles) != 0 || setrlimit(RLIMIT_NOFILE, &descriptors) != 0) return false;
  Allowance nothing;
  nothing.work_directory = false;
  if (Confine(nothing) == Confinement::Failed) return false;
  return AllowOnlyTheReading();
}

bool IsSocket(int fd) {
  struct stat channel;
  return fstat(fd, &channel) == 0 && S_ISSOCK(channel.st_mode);
}

// The next request: its format and number, and the archive's descriptor.
// False at the channel's end or for anything out of the protocol.
bool ReceiveRequest(char* format, std::uint32_t* number, int* archive, bool* ended) {
  char request[kRequestSize];
  union {
    cmsghdr header;
    char space[CMSG_SPACE(sizeof(int))];
  } control;
  iovec data = {request, sizeof request};
  msghdr message = {};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control.space;
  message.msg_controllen = sizeof control.space;
  ssize_t got;
  do {
    got = recvmsg(kChannel, &message, MSG_CMSG_CLOEXEC | MSG_WAITALL);
  } while (got < 0 && errno == EINTR);
  *ended = got == 0;
  *archive = -1;
  const cmsghdr* attached = CMSG_FIRSTHDR(&message);
  if (got > 0 && attached != nullptr && attached->cmsg_level == SOL_SOCKET && attached->cmsg_type == SCM_RIGHTS &&
      attached->cmsg_len == CMSG_LEN(sizeof(int)))
    std::memcpy(archive, CMSG_DATA(attached), sizeof(int));
  if (got != static_cast<ssize_t>(kRequestSize) || *archive < 0 || (message.msg_flags & MSG_CTRUNC) != 0) {
    if (*archive >= 0) close(*archive);
    return false;
  }
  *format = request[0];
  std::memcpy(number, request + 4, sizeof *number);
  if ((*format != kZipRequest && *format != kLhaRequest) || request[1] != 0 || request[2] != 0 || request[3] != 0) {
    close(*archive);
    return false;
  }
  return true;
}

bool WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(kChannel, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool Answer(std::uint32_t number, Outcome outcome, const std::string& data) {
  std::string answer(kAnswerHeaderSize, '\0');
  const std::uint32_t length = outcome == kTaken ? static_cast<std::uint32_t>(data.size()) : 0;
  std::memcpy(&answer[0], &number, sizeof number);
  answer[4] = static_cast<char>(outcome);
  std::memcpy(&answer[8], &length, sizeof length);
  if (outcome == kTaken) answer += data;
  return WriteAll(answer);
}

Outcome Read(int archive, char format, std::string* data) {
  struct stat file;
  if (fstat(archive, &file) != 0 || !S_ISREG(file.st_mode)) return kCannotRead;
  switch (ReadInProcess(archive, format == kZipRequest ? ArchiveFormat::Zip : ArchiveFormat::Lha, false, data)) {
    case InProcess::Taken:
      return kTaken;
    case InProcess::NoDescription:
      return kNoDescription;
    case InProcess::Unreadable:
      break;
  }
  return kCannotRead;
}

[[noreturn]] void End(int status) {
  for (;;) syscall(SYS_exit_group, status);
}

}  // namespace

int Serve() {
  if (!IsSocket(kChannel)) return kNoChannel;
  const bool toolsOnly = std::getenv(kToolsOnlyVariable) != nullptr;
  // libarchive turns the members' DOS times into local time, which are not
  // used here: with UTC glibc does not try to open /etc/localtime for each.
  setenv("TZ", "UTC", 1);
  if (!ConfineReader()) return kNoConfinement;
  // Once confined it ends with the bare system call: nothing is left to flush,
  // and no exit handler (a sanitizer's leak check) runs into the filter.
  for (;;) {
    char format = 0;
    std::uint32_t number = 0;
    int archive = -1;
    bool ended = false;
    if (!ReceiveRequest(&format, &number, &archive, &ended)) End(ended ? kChannelEnded : kOutOfProtocol);
    std::string data;
    const Outcome outcome = toolsOnly ? kCannotRead : Read(archive, format, &data);
    close(archive);
    if (!Answer(number, outcome, data)) End(kChannelEnded);
  }
}

}  // namespace standin
