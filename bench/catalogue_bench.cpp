// Index building, sort and sorted writing on an existing catalogue, in the
// current directory, as a run does them; prints the CPU time of each phase and
// the peak resident size of the process.
//
//   catalogue_bench FILE [D|N|DN]
#include <sys/resource.h>
#include <ctime>

#include <cstdio>
#include <string>

#include "catalogue/entry_index.h"
#include "catalogue/index_sort.h"
#include "catalogue/sorted_writing.h"
#include "console/exit_handler.h"
#include "console/run_log.h"
#include "state/run_state.h"

namespace {

double CpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s FILE [D|N|DN]\n", argv[0]);
    return 2;
  }
  state::Settings.OutputFile = state::CatalogueFileName = argv[1];
  state::Settings.SortMode = argc == 3 ? argv[2] : "D";
  state::Settings.DateForm = 'E';
  state::Settings.Header = "Benchmark catalogue.";
  state::Settings.MaxFiles = state::kLargestMaxFiles;
  console::ArmExitHandler();
  if (!console::TryOpenRunLog()) {
    std::fprintf(stderr, "cannot open %s\n", state::RunLogName);
    return 1;
  }

  double start = CpuMilliseconds();
  catalogue::BuildEntryIndex();
  double indexed = CpuMilliseconds();
  catalogue::SortEntryIndex();
  double sorted = CpuMilliseconds();
  catalogue::WriteSortedCatalogue();
  state::CatalogueFile.Close();
  catalogue::RemoveLineStore();
  double written = CpuMilliseconds();
  console::CloseRunLog();
  console::DisarmExitHandler();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("entries %d  sort %s\n", state::EntryCount, state::Settings.SortMode.c_str());
  std::printf("cpu ms: index %.2f  sort %.2f  write %.2f  total %.2f\n", indexed - start, sorted - indexed,
              written - sorted, written - start);
  std::printf("peak resident: %ld KiB\n", usage.ru_maxrss);
  return 0;
}
