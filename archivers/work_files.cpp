#include "work_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace standin {
namespace {

constexpr const char* kDescriptionFile = "file_id.diz";

char description_temp[64];
char arj_link[64];

// A name is set only once it is asked for, that is when it is about to be
// made, so that an ordinary run has nothing to remove.
void NameTemporary(char (&name)[64], const char* form) {
  if (name[0] == '\0') std::snprintf(name, sizeof name, form, static_cast<long>(getpid()));
}

// ./.file_id.diz.PID: the description on its way to replace an existing one.
const char* TemporaryDescription() {
  NameTemporary(description_temp, "./.file_id.diz.%ld");
  return description_temp;
}

void OnSignal(int) {
  RemoveTemporaries();
  _exit(1);
}

// 0, or the errno of the failed write.
int WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t wrote = write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    if (wrote == 0) return EIO;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

// Creates `path` exclusively and writes `data` into it; removes it again when
// the write fails. 0, or the errno of what failed (EEXIST: the name was taken
// already).
int WriteNew(const char* path, const std::string& data) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = WriteAll(fd, data);
  if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) unlink(path);
  return error;
}

}  // namespace

const char* TemporaryArjLink() {
  NameTemporary(arj_link, "./.arj%ld.arj");
  return arj_link;
}

void RemoveTemporariesOnSignals() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGHUP, SIGINT, SIGTERM}) sigaction(signal_number, &action, nullptr);
}

void RemoveTemporaries() {
  // unlink only: this also runs in the signal handler.
  if (description_temp[0] != '\0') unlink(description_temp);
  if (arj_link[0] != '\0') unlink(arj_link);
}

int WriteDescription(const std::string& data) {
  struct stat there;
  if (lstat(kDescriptionFile, &there) == 0 && S_ISDIR(there.st_mode)) return EISDIR;
  const int error = WriteNew(kDescriptionFile, data);
  if (error != EEXIST) return error;
  const char* temp = TemporaryDescription();
  unlink(temp);
  if (const int temp_error = WriteNew(temp, data)) return temp_error;
  if (rename(temp, kDescriptionFile) != 0) {
    const int rename_error = errno;
    unlink(temp);
    return rename_error;
  }
  return 0;
}

}  // namespace standin
