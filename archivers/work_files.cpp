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

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t wrote = write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Creates `path` exclusively and writes `data` into it; removes it again when
// the write fails. Sets `exists` when the name was taken already.
bool WriteNew(const char* path, const std::string& data, bool* exists) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    *exists = errno == EEXIST;
    return false;
  }
  const bool written = WriteAll(fd, data);
  if (close(fd) != 0 || !written) {
    unlink(path);
    return false;
  }
  return true;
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

bool WriteDescription(const std::string& data) {
  struct stat there;
  if (lstat(kDescriptionFile, &there) == 0 && S_ISDIR(there.st_mode)) return false;
  bool exists = false;
  if (WriteNew(kDescriptionFile, data, &exists)) return true;
  if (!exists) return false;
  const char* temp = TemporaryDescription();
  unlink(temp);
  if (!WriteNew(temp, data, &exists)) return false;
  if (rename(temp, kDescriptionFile) != 0) {
    unlink(temp);
    return false;
  }
  return true;
}

}  // namespace standin
