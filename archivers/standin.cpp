// The archiver stand-ins pkunzip, arj, lha and attrib: one program that acts
// by the name it is started under. pkunzip, arj and lha leave the archive's
// description member as ./file_id.diz and exit 0, or leave nothing and exit 1
// (2 for a call other than the ones Tarvell makes; 100 to 102 when
// file_id.diz could not be written for lack of space or quota or for an I/O
// error of the disk, which Tarvell takes as an I/O failure of its own run).
// They die with the process that started them. ZIP and LZH/LHA archives
// are read in this process with libarchive; the real archivers are run only
// when libarchive cannot read an archive (or its description's compression
// method), and for ARJ, which libarchive does not read.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "attrib.h"
#include "in_process.h"
#include "member_choice.h"
#include "real_tools.h"
#include "regular_file.h"
#include "sandbox.h"
#include "serve.h"
#include "tool_listings.h"
#include "work_files.h"

namespace standin {
namespace {

enum Exit {
  kWritten = 0,
  kNothing = 1,
  kUsage = 2,
  // file_id.diz (or arj's link to the archive) could not be written: no space
  // left (ENOSPC), the quota used up (EDQUOT), an I/O error (EIO). Each stands
  // for that errno, which Tarvell reports as the cause of the failed run.
  kNoSpace = 100,
  kQuotaExceeded = 101,
  kDiskIoError = 102,
};

constexpr std::size_t kListingCap = 16u << 20;
// Set (to anything) by the tests, to run the real archivers' road for ZIP and
// LZH/LHA archives too.
constexpr const char* kToolsOnlyVariable = "TARVELL_STANDIN_NO_LIBARCHIVE";
// The names of the stand-ins that have run a real archiver in this chain of
// processes: a copy of the stand-ins elsewhere on PATH never leads back.
constexpr const char* kChainVariable = "TARVELL_STANDINS";

// What a stand-in says on its standard error when it takes nothing.
constexpr const char* kNoDescription = "no file_id.diz in ";
constexpr const char* kCannotRead = "cannot read ";
constexpr const char* kCannotWrite = "cannot write file_id.diz";
constexpr const char* kCannotExtract = "could not extract ";
constexpr const char* kUnplainPaths = "paths that lhasa does not list as they are in ";
constexpr const char* kNoSandbox = "cannot enter the sandbox";
constexpr const char* kWouldCallItself = "would call itself";
constexpr const char* kCannotLink = "cannot link the archive";
constexpr const char* kNoZipTool = "neither unzip nor 7z found";
constexpr const char* kNoArjTool = "neither arj nor 7z found";
constexpr const char* kNoLhaTool = "neither lhasa nor 7z found";
constexpr const char* kNoSevenZip = "7z not found";
// Said once, on standard error, where the kernel has no Landlock.
constexpr const char* kNoLandlock = "this kernel has no Landlock: running without the sandbox";
// Said when the program is started under a name it does not answer to.
constexpr const char* kNamesAnswered = "run as pkunzip, arj, lha, xdiz or attrib";

const char* me = "standin";
// Whether the call names file_id.ans after file_id.diz: a FILE_ID.ANS is then
// taken where the archive has no file_id.diz.
bool ansi = false;

Exit Nothing(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", me, why.c_str());
  return kNothing;
}

// What a failed write of the current directory ends with: a write-failure
// status for a full or failing disk, else nothing taken.
Exit WriteFailure(int error, const char* what) {
  std::fprintf(stderr, "%s: %s: %s\n", me, what, std::strerror(error));
  switch (error) {
    case ENOSPC: return kNoSpace;
    case EDQUOT: return kQuotaExceeded;
    case EIO: return kDiskIoError;
    default: return kNothing;
  }
}

Exit Written(const std::string& data) {
  const int error = WriteDescription(data);
  return error == 0 ? kWritten : WriteFailure(error, kCannotWrite);
}

Exit Usage(const char* form) {
  std::fprintf(stderr, "usage: %s %s\n", me, form);
  return kUsage;
}

// Descriptors 0 to 2 open (on /dev/null when they were closed), so that no
// file this program opens takes one of them.
void KeepStandardDescriptorsOpen() {
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    const int opened = open("/dev/null", O_RDWR);
    if (opened > 2) close(opened);
  }
}

// Fixed listing formats: no locale-dependent dates, no options from the
// environment (unzip reads UNZIP and ZIPINFO).
void CleanEnvironment() {
  setenv("LC_ALL", "C", 1);
  for (const char* name : {"UNZIP", "UNZIPOPT", "ZIPINFO", "ZIPINFOOPT"}) unsetenv(name);
}

bool InChain() {
  const char* chain = std::getenv(kChainVariable);
  const std::string names = " " + std::string(chain == nullptr ? "" : chain) + " ";
  if (names.find(" " + std::string(me) + " ") != std::string::npos) return true;
  setenv(kChainVariable, (names.substr(1) + me).c_str(), 1);
  return false;
}

// Ends this process when the one that started it ends (a SIGKILLed Tarvell
// leaves no stand-in behind, whatever it waits for): SIGTERM, whose handler
// removes the temporary names. A parent gone before the request was made is
// seen as a changed parent.
void DieWithParent() {
  const pid_t parent = getppid();
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(kNothing);
}

bool OkStatus(const ToolRun& run, const std::vector<int>& ok) {
  if (!run.ran) return false;
  for (int status : ok)
    if (run.status == status) return true;
  return false;
}

// How one real archiver lists an archive and writes one member to its
// standard output.
struct Tool {
  std::string path;
  std::vector<std::string> list;      // the switches before the archive
  std::vector<ListedMember> (*parse)(std::string_view);
  std::vector<std::string> extract;   // the switches before the archive
  std::vector<int> ok;                // exit statuses of a good extraction
  // The listing shows member paths cleaned up (lhasa drops ../ and ./), so
  // the archive's own paths are read with libarchive's header reader too.
  bool cleans_paths = false;
};

// Lists the archive (open on `fd`) with the tool, chooses the member and has
// the tool write it to its standard output.
Exit ThroughTool(const Tool& tool, int fd, const char* archive) {
  std::vector<std::string> argv = {tool.path};
  argv.insert(argv.end(), tool.list.begin(), tool.list.end());
  argv.push_back(kArchiveFdPath);
  const ToolRun listing = RunTool(argv, fd, kListingCap);
  const std::vector<ListedMember> members = tool.parse(listing.output);
  const std::optional<std::size_t> chosen = ChooseMember(members, ansi);
  if (!chosen) return Nothing(kNoDescription + std::string(archive));
  if (tool.cleans_paths && !PlainPathsOnly(fd, ArchiveFormat::Lha))
    return Nothing(kUnplainPaths + std::string(archive));
  const ListedMember& member = members[*chosen];
  argv = {tool.path};
  argv.insert(argv.end(), tool.extract.begin(), tool.extract.end());
  argv.push_back(kArchiveFdPath);
  argv.push_back(member.path);
  const ToolRun extraction = RunTool(argv, fd, kDescriptionMax);
  if (!OkStatus(extraction, tool.ok) || extraction.output.size() != member.size)
    return Nothing(kCannotExtract + member.path);
  return Written(extraction.output);
}

Tool SevenZip(const std::string& path, const char* type) {
  return {path,
          {"l", "-slt", type},
          Parse7zListing,
          {"x", "-so", type, "-r-", "-ssc", "-pnone", "--"},
          {0, 1}};
}

// Enters the sandbox before the archive is opened: from here on only the
// archive, `tools` (the fallback archivers found; empty ones are none) and the current
// directory can be reached. False when the restriction could not be made.
bool EnterSandbox(const char* archive, const std::vector<std::string>& tools, bool list_for_arj) {
  LimitResources();
  Allowance allowance;
  allowance.archive = archive;
  for (const std::string& tool : tools)
    if (!tool.empty()) allowance.tools.push_back(tool);
  if (!allowance.tools.empty() && !OpenDevNull()) return false;
  allowance.list_for_arj = list_for_arj;
  switch (Confine(allowance)) {
    case Confinement::Confined:
      return true;
    case Confinement::Unsupported:
      std::fprintf(stderr, "%s: %s\n", me, kNoLandlock);
      return true;
    case Confinement::Failed:
      break;
  }
  return false;
}

// The end of a run in which libarchive read the archive: the description it
// took, or none.
Exit InProcessEnd(InProcess read, const std::string& data, const char* archive) {
  return read == InProcess::Taken ? Written(data) : Nothing(kNoDescription + std::string(archive));
}

// libarchive first; the real archiver that `pick` finds when it cannot read
// the archive.
Exit FromArchive(const char* archive, ArchiveFormat format, Tool (*pick)(), const char* missing) {
  // The fallback is looked for now, as the sandbox must let it run.
  const Tool tool = pick();
  if (!EnterSandbox(archive, {tool.path}, false)) return Nothing(kNoSandbox);
  const int fd = OpenRegular(archive);
  if (fd < 0) return Nothing(kCannotRead + std::string(archive));
  if (std::getenv(kToolsOnlyVariable) == nullptr) {
    std::string data;
    const InProcess read = ReadInProcess(fd, format, ansi, &data);
    if (read != InProcess::Unreadable) return InProcessEnd(read, data, archive);
  }
  if (InChain()) return Nothing(kWouldCallItself);
  if (tool.path.empty()) return Nothing(missing);
  return ThroughTool(tool, fd, archive);
}

// RAR, 7Z, CAB and the TARs: libarchive; where it recognises a RAR, 7Z or
// CAB but cannot decode it, 7z. (unar is no fallback: gnustep-base reads its
// own arguments from /proc/self/cmdline, which the sandbox does not open.)
Exit FromOtherArchive(const char* archive) {
  const std::string seven = FindTool({"7z", "7za", "7zz"});
  if (!EnterSandbox(archive, {seven}, false)) return Nothing(kNoSandbox);
  const int fd = OpenRegular(archive);
  if (fd < 0) return Nothing(kCannotRead + std::string(archive));
  std::string data;
  int found = 0;
  InProcess read = ReadInProcess(fd, ArchiveFormat::Other, ansi, &data, &found);
  // The tests' road of the real archivers: libarchive only names the type.
  if (std::getenv(kToolsOnlyVariable) != nullptr) read = InProcess::Unreadable;
  if (read != InProcess::Unreadable) return InProcessEnd(read, data, archive);
  const std::string type = SevenZipType(found);
  if (type.empty()) return Nothing(kCannotRead + std::string(archive));
  if (InChain()) return Nothing(kWouldCallItself);
  if (seven.empty()) return Nothing(kNoSevenZip);
  return ThroughTool(SevenZip(seven, type.c_str()), fd, archive);
}

Tool ZipTool() {
  const std::string unzip = FindTool({"unzip"});
  // Exit status 1 is unzip's warning about the stub before an EXE's zip.
  // -P: a member that is encrypted after all fails instead of prompting.
  if (!unzip.empty()) return {unzip, {"-Z", "-s"}, ParseZipinfoListing, {"-p", "-P", "none"}, {0, 1}};
  return SevenZip(FindTool({"7z", "7za", "7zz"}), "-tzip");
}

Tool LhaTool() {
  // An lha that is a script is passed over: Debian's lha may be jlha, a shell
  // wrapper around a Java tool whose output starts with a banner. lhasa
  // lists an all-upper-case MS-DOS name in lower case and matches that
  // spelling when extracting, so the listed name is the one to ask for.
  std::string lhasa = FindTool({"lhasa"});
  if (lhasa.empty()) lhasa = FindTool({"lha"}, true);
  if (!lhasa.empty()) return {lhasa, {"l"}, ParseLhasaListing, {"pq"}, {0}, true};
  return SevenZip(FindTool({"7z", "7za", "7zz"}), "-tlzh");
}

// arj is given the archive through a link in the current directory: it reads
// * ? [ ] in an archive name as wildcards and \ as a path separator, adds .arj
// to a name without a dot, and looks the name up by listing its directory,
// which the sandbox allows for the current directory only. The link leads to
// the descriptor the archive is open on, so arj reads the regular file opened
// here, whatever is put at the archive's name meanwhile.
Exit ThroughArj(const std::string& arj, const char* archive) {
  const int fd = OpenRegular(archive);
  if (fd < 0) return Nothing(kCannotRead + std::string(archive));
  const std::string source = TemporaryArjLink();
  unlink(source.c_str());
  if (symlink(kArchiveFdPath, source.c_str()) != 0) return WriteFailure(errno, kCannotLink);
  // -+ ignores ARJ_SW from the environment; -he skips the check of the
  // security envelope, which a BBS's advert damages (arj then pauses for 5 s
  // and fails).
  const ToolRun listing = RunTool({arj, "v", "-+", "-y", "-he", source}, fd, kListingCap);
  const std::vector<ListedMember> members = ParseArjListing(listing.output);
  const std::optional<std::size_t> chosen = ChooseMember(members, ansi);
  if (!chosen) return Nothing(kNoDescription + std::string(archive));
  const ListedMember& member = members[*chosen];
  // arj p mixes its messages into the data, so the member is written by name
  // (-jw) into the data pipe, /dev/fd/4 (arj 3.10 loops forever on an output
  // file that does not exist). -p matches the full path, so SUB/FILE_ID.DIZ
  // is not taken for FILE_ID.DIZ; -b5 keeps the member's mode bits off.
  const ToolRun extraction = RunTool({arj, "e", "-+", "-y", "-i", "-p", "-b5", "-he", source,
                                      std::string("-jw") + kDataFdPath, member.path},
                                     fd, kDescriptionMax, kDataFd);
  if (!OkStatus(extraction, {0}) || extraction.output.size() != member.size)
    return Nothing(kCannotExtract + member.path);
  return Written(extraction.output);
}

Exit Arj(const char* archive) {
  if (InChain()) return Nothing(kWouldCallItself);
  const std::string arj = FindTool({"arj"});
  const std::string seven = arj.empty() ? FindTool({"7z", "7za", "7zz"}) : "";
  if (!EnterSandbox(archive, {arj.empty() ? seven : arj}, !arj.empty())) return Nothing(kNoSandbox);
  if (!arj.empty()) return ThroughArj(arj, archive);
  if (seven.empty()) return Nothing(kNoArjTool);
  const int fd = OpenRegular(archive);
  if (fd < 0) return Nothing(kCannotRead + std::string(archive));
  return ThroughTool(SevenZip(seven, "-tarj"), fd, archive);
}

bool IsCommand(const char* arg) { return std::strlen(arg) == 1 && std::strchr("eExX", arg[0]) != nullptr; }

bool IsArjSwitch(const char* arg) {
  return strcasecmp(arg, "-he") == 0 || strcasecmp(arg, "-y") == 0;
}

int Main(int argc, char** argv) {
  const char* slash = std::strrchr(argv[0], '/');
  const std::string_view name = slash == nullptr ? argv[0] : slash + 1;
  DieWithParent();
  if (name == "attrib") return RunAttrib(argc, argv);
  if ((name == "pkunzip" || name == "lha") && argc == 2 && std::strcmp(argv[1], kServeFlag) == 0) return Serve();
  KeepStandardDescriptorsOpen();
  CleanEnvironment();
  if (argc >= 3 && IsAnsiDescriptionName(argv[argc - 1]) && IsDescriptionName(argv[argc - 2])) {
    ansi = true;
    --argc;
  }
  RemoveTemporariesOnSignals();
  int result = kUsage;
  if (name == "pkunzip") {
    me = "pkunzip";
    // pkunzip ARCHIVE file_id.diz
    result = argc == 3 && IsDescriptionName(argv[2]) ? FromArchive(argv[1], ArchiveFormat::Zip, ZipTool, kNoZipTool) : Usage("ARCHIVE file_id.diz [file_id.ans]");
  } else if (name == "arj") {
    me = "arj";
    // arj e [-he] [-y] ARCHIVE file_id.diz; x works like e.
    int at = 2;
    while (argc > 1 && IsCommand(argv[1]) && at < argc - 2 && IsArjSwitch(argv[at])) ++at;
    const bool good = argc >= 4 && IsCommand(argv[1]) && at == argc - 2 && IsDescriptionName(argv[argc - 1]);
    result = good ? Arj(argv[argc - 2]) : Usage("e [-he] [-y] ARCHIVE file_id.diz [file_id.ans]");
  } else if (name == "xdiz") {
    me = "xdiz";
    // xdiz ARCHIVE file_id.diz [file_id.ans]: RAR, 7Z, CAB, TAR and the
    // self-extractors of RAR and 7Z.
    const bool good = argc == 3 && IsDescriptionName(argv[2]);
    result = good ? FromOtherArchive(argv[1])
                  : Usage("ARCHIVE file_id.diz [file_id.ans]");
  } else if (name == "lha") {
    me = "lha";
    // lha e ARCHIVE file_id.diz; x works like e.
    const bool good = argc == 4 && IsCommand(argv[1]) && IsDescriptionName(argv[3]);
    result = good ? FromArchive(argv[2], ArchiveFormat::Lha, LhaTool, kNoLhaTool) : Usage("e ARCHIVE file_id.diz [file_id.ans]");
  } else {
    std::fprintf(stderr, "%s: %s\n", argv[0], kNamesAnswered);
  }
  RemoveTemporaries();
  return result;
}

}  // namespace
}  // namespace standin

int main(int argc, char** argv) { return standin::Main(argc, argv); }
