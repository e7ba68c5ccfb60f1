#include "sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "address_sanitizer.h"
#include "member_choice.h"
#include "regular_file.h"

namespace standin {
namespace {

// The rights and fields of Landlock ABIs newer than the kernel headers the
// build may have.
constexpr std::uint64_t kFsTruncate = 1ULL << 14;   // ABI 3
constexpr std::uint64_t kFsIoctlDev = 1ULL << 15;   // ABI 5
constexpr std::uint64_t kNetBindTcp = 1ULL << 0;    // ABI 4
constexpr std::uint64_t kNetConnectTcp = 1ULL << 1;
constexpr std::uint64_t kScopeAbstractUnixSocket = 1ULL << 0;  // ABI 6
constexpr std::uint64_t kScopeSignal = 1ULL << 1;

struct RulesetAttr {
  std::uint64_t handled_access_fs;
  std::uint64_t handled_access_net;
  std::uint64_t scoped;
};

constexpr std::uint64_t kRead = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr std::uint64_t kRun = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_EXECUTE;
// In the current directory: make, write and remove files, and the link
// through which arj reaches the archive.
constexpr std::uint64_t kWork = LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_WRITE_FILE |
                                LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_SYM | kFsTruncate;
// Where the installed programs, their shared libraries and helpers live:
// /usr, and /bin, /lib and /lib64 where they are not links into /usr. One
// rule for the whole of /usr keeps the restriction cheap to make for every
// archive.
constexpr const char* kSystemDir = "/usr";
constexpr const char* kOldSystemDirs[] = {"/bin", "/lib", "/lib64"};
constexpr const char* kLoaderCache = "/etc/ld.so.cache";

// Limits well above what a real description extraction needs.
constexpr rlim_t kCpuSeconds = 30;
#ifndef STANDIN_ADDRESS_SANITIZER
constexpr rlim_t kAddressSpace = rlim_t(2) << 30;
#endif

std::uint64_t HandledFs(int abi) {
  std::uint64_t fs = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;  // ABI 1
  if (abi >= 2) fs |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) fs |= kFsTruncate;
  if (abi >= 5) fs |= kFsIoctlDev;
  return fs;
}

std::size_t AttrSize(int abi) {
  if (abi >= 6) return sizeof(RulesetAttr);
  if (abi >= 4) return offsetof(RulesetAttr, scoped);
  return offsetof(RulesetAttr, handled_access_net);
}

constexpr int kNewestAbi = 6;  // the rights and fields above; later ABIs add none of use

int CreateRuleset(int abi) {
  RulesetAttr attr = {HandledFs(abi), kNetBindTcp | kNetConnectTcp, kScopeAbstractUnixSocket | kScopeSignal};
  return static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, AttrSize(abi), 0));
}

// Adds a rule for the file or directory at `path`; false when the path
// cannot be opened or the kernel refuses the rule.
bool Allow(int ruleset, const char* path, std::uint64_t access, std::uint64_t handled) {
  const int fd = open(path, O_PATH | O_CLOEXEC);
  if (fd < 0) return false;
  struct landlock_path_beneath_attr rule = {};
  rule.allowed_access = access & handled;
  rule.parent_fd = fd;
  const bool added = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
  close(fd);
  return added;
}

// The interpreter named on a script's "#!" line, or "".
std::string Interpreter(const std::string& path) {
  const int fd = OpenRegular(path.c_str());
  if (fd < 0) return "";
  char line[256];
  const ssize_t got = read(fd, line, sizeof line - 1);
  close(fd);
  if (got < 3 || line[0] != '#' || line[1] != '!') return "";
  line[got] = '\0';
  const char* start = line + 2;
  while (*start == ' ' || *start == '\t') ++start;
  const std::size_t length = std::strcspn(start, " \t\r\n");
  return std::string(start, length);
}

// Whether `path` lies in /usr or one of the other system directories (also
// when that is a link into /usr).
bool InSystemDir(const std::string& path) {
  if (path.find("/../") != std::string::npos) return false;
  for (const char* dir : {kSystemDir, kOldSystemDirs[0], kOldSystemDirs[1], kOldSystemDirs[2]}) {
    const std::size_t length = std::strlen(dir);
    if (path.compare(0, length, dir) == 0 && path.size() > length && path[length] == '/') return true;
  }
  return false;
}

}  // namespace

int LandlockAbi() {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return abi > 0 ? static_cast<int>(abi) : 0;
}

void LimitResources() {
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  const rlimit cpu = {kCpuSeconds, kCpuSeconds};
  setrlimit(RLIMIT_CPU, &cpu);
#ifndef STANDIN_ADDRESS_SANITIZER  // which reserves far more address space
  const rlimit memory = {kAddressSpace, kAddressSpace};
  setrlimit(RLIMIT_AS, &memory);
#endif
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const rlimit files = {kDescriptionMax, kDescriptionMax};
  setrlimit(RLIMIT_FSIZE, &files);
}

Confinement Confine(const Allowance& allowance) {
  // The newest ABI known here first, which saves asking the version on a
  // current kernel; an older one refuses the unknown fields or rights.
  int abi = kNewestAbi;
  int ruleset = CreateRuleset(abi);
  if (ruleset < 0) {
    abi = LandlockAbi();
    if (abi == 0) return Confinement::Unsupported;
    ruleset = CreateRuleset(abi);
  }
  if (ruleset < 0) return Confinement::Failed;
  const std::uint64_t handled = HandledFs(abi);
  const std::uint64_t list = allowance.list_for_arj ? LANDLOCK_ACCESS_FS_READ_DIR : 0;
  bool made = !allowance.work_directory || Allow(ruleset, ".", kWork | list, handled);
  if (list != 0) made = made && Allow(ruleset, "/proc", list, handled);
#ifdef STANDIN_ADDRESS_SANITIZER
  // LeakSanitizer reads the threads and memory map in /proc at exit.
  made = made && Allow(ruleset, "/proc", LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR, handled);
#endif
  // An archive that cannot be opened is reported as such when it is read.
  if (!allowance.archive.empty()) Allow(ruleset, allowance.archive.c_str(), kRead, handled);
  if (!allowance.tools.empty()) {
    Allow(ruleset, kSystemDir, kRun, handled);
    struct stat lib;  // a real /lib: a system whose /usr is not merged
    if (lstat("/lib", &lib) == 0 && S_ISDIR(lib.st_mode))
      for (const char* dir : kOldSystemDirs) Allow(ruleset, dir, kRun, handled);
    Allow(ruleset, kLoaderCache, kRead, handled);
    // A tool elsewhere, and the interpreter when it is a script.
    for (const std::string& tool : allowance.tools) {
      if (InSystemDir(tool)) continue;
      made = made && Allow(ruleset, tool.c_str(), kRun, handled);
      const std::string interpreter = Interpreter(tool);
      if (!interpreter.empty()) Allow(ruleset, interpreter.c_str(), kRun, handled);
    }
  }
  made = made && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  close(ruleset);
  return made ? Confinement::Confined : Confinement::Failed;
}

}  // namespace standin
