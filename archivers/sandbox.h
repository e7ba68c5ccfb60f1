// The stand-in's sandbox: a hostile archive that takes over the code reading
// it (libarchive here, or the real archiver run after it) can reach nothing
// but the archive and the current directory. Landlock confines the process
// and everything it starts; resource limits cap what it can spend.
#pragma once

#include <string>
#include <vector>

namespace standin {

// What the confined process may still touch.
struct Allowance {
  std::string archive;             // read
  std::vector<std::string> tools;  // read and run, with the shared libraries
  // List the current directory and /proc, without reading any file there:
  // arj looks up each name it is given in its directory listing, the
  // archive's link in the current directory and its output /dev/fd/4.
  bool list_for_arj = false;
  // Make, write and remove files in the current directory; off for the
  // long-lived reader, which can open nothing at all.
  bool work_directory = true;
};

enum class Confinement {
  Confined,     // Landlock is in force
  Unsupported,  // the kernel has no Landlock: running without it
  Failed,       // Landlock is there but the restriction could not be made
};

// The kernel's Landlock ABI version, 0 when it has none.
int LandlockAbi();

// No new privileges; limits on CPU time, address space, core files and the
// size of any file written (the description cap).
void LimitResources();

// Restricts this process, for good, to the archive (read), the tools with
// what they need to run (read, run: /usr, and the tool itself where it lies
// elsewhere), and the current directory (create, write, remove files).
// Descriptors open before stay usable. Nothing else can be read or written, no
// directory listed, no TCP connection made and no process outside signalled.
Confinement Confine(const Allowance& allowance);

}  // namespace standin
