// The floors of the harvest benchmark: what reading the descriptions costs at
// the least, and what looking at the files costs at the least.
//
//   harvest_floor read THREADS DIR   every *.ZIP in DIR read in this process by
//                                    the stand-in's own libarchive code, from
//                                    THREADS threads (with TZ=UTC: glibc's
//                                    mktime takes a lock when it must look the
//                                    time zone up)
//   harvest_floor stat DIR           the directory listed and each file's
//                                    status read, from one thread (the walk)
//
// Prints one line to standard output: "seconds S files N described D".
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "in_process.h"

namespace {

bool IsZip(const char* name) {
  const std::size_t length = std::strlen(name);
  return length > 4 && strcasecmp(name + length - 4, ".zip") == 0;
}

std::vector<std::string> Listed(const std::string& dir, bool zipsOnly) {
  std::vector<std::string> names;
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return names;
  while (dirent* entry = readdir(listing))
    if (entry->d_name[0] != '.' && (!zipsOnly || IsZip(entry->d_name))) names.push_back(dir + "/" + entry->d_name);
  closedir(listing);
  return names;
}

std::size_t ReadAll(const std::vector<std::string>& files, unsigned threads) {
  std::atomic<std::size_t> next{0}, described{0};
  std::vector<std::thread> readers;
  for (unsigned t = 0; t < threads; ++t)
    readers.emplace_back([&] {
      std::string data;
      for (std::size_t at; (at = next++) < files.size();) {
        const int fd = open(files[at].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        data.clear();
        if (standin::ReadInProcess(fd, standin::ArchiveFormat::Zip, false, &data) == standin::InProcess::Taken) ++described;
        close(fd);
      }
    });
  for (std::thread& reader : readers) reader.join();
  return described;
}

std::size_t StatAll(const std::string& dir, std::size_t* files) {
  const std::vector<std::string> names = Listed(dir, false);
  *files = names.size();
  std::size_t regular = 0;
  for (const std::string& name : names) {
    struct stat st;
    if (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++regular;
  }
  return regular;
}

}  // namespace

int main(int argc, char** argv) {
  const bool read = argc == 4 && std::strcmp(argv[1], "read") == 0;
  const bool stat = argc == 3 && std::strcmp(argv[1], "stat") == 0;
  if (!read && !stat) {
    std::fprintf(stderr, "usage: %s read THREADS DIR | stat DIR\n", argv[0]);
    return 2;
  }
  setenv("TZ", "UTC", 1);
  tzset();
  const auto start = std::chrono::steady_clock::now();
  std::size_t files = 0, described = 0;
  if (read) {
    const std::vector<std::string> zips = Listed(argv[3], true);
    files = zips.size();
    described = ReadAll(zips, static_cast<unsigned>(std::atoi(argv[2])));
  } else {
    described = StatAll(argv[2], &files);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("seconds %.6f files %zu described %zu\n", took.count(), files, described);
  return 0;
}
