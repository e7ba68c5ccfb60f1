#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "harvest/archive_job.h"
#include "harvest/archive_readers.h"
#include "harvest/dir_line.h"
#include "harvest/ordered_commit.h"
#include "platform/dir_search.h"
#include "platform/worker_pool.h"

namespace harvest {

// The walk's log lines and entries on their way to the log, the screen and the
// catalogue. The archives go to the workers at once, several at a time; every
// item is committed in the walk's order, so that what is written is what a
// run with one worker writes. The screen's current-file field names the file
// the list waits for: the oldest one handed out and not yet committed. Each
// worker has a directory of its own in the run's work directory. An archive
// whose one stage is the stand-in's goes to a long-lived reader first, and to
// the workers only when the reader did not answer it cleanly. While the queue
// lives, state::HarvestWorkers holds its workers.
class WalkQueue {
 public:
  explicit WalkQueue(std::size_t workers);
  ~WalkQueue();
  WalkQueue(const WalkQueue&) = delete;
  WalkQueue& operator=(const WalkQueue&) = delete;

  void AddLogLine(const std::string& message);
  // A line about the harvest for the screen's warning row.
  void AddWarning(const std::string& line);
  // Shows the entry on the screen in its turn and, when selected, catalogues it
  // under its listed name; the archivers get its real one. `listDescription`:
  // its description in the directory's list, for when the archive gives none.
  void AddEntry(const platform::DirectoryEntry& entry, const std::string& listedName, const DirLine& dir,
                const std::string* listDescription);
  // Waits for every archive and commits everything still waiting.
  void Finish();

 private:
  struct Item {
    enum class Kind { LogLine, Warning, Entry } Of = Kind::LogLine;
    std::string Line;  // a log line or a warning
    platform::DirectoryEntry Entry;
    std::string ListedName;
    std::string DirCode;
    bool Selected = false;
    bool Shown = false;  // its name is in the screen's current-file field
    ArchiveJob Job;
    std::unique_ptr<ArchiveOutcome> Outcome;  // filled by a worker or from a reader's answer
  };

  void Add(Item item, bool ready);
  void AwaitFront();
  // Waits until a worker finishes, a reader answers, a reader's time limit
  // passes or a break comes, and takes what came.
  void AwaitProgress();
  void TakeReaderResults(const std::vector<int>& readable);
  void SubmitToWorkers(std::size_t ticket);
  void CommitReady();
  void ShowFront();
  static void Commit(Item& item);

  std::size_t window_;  // the most items on their way
  OrderedCommit<Item> order_;
  std::vector<WorkPlace> places_;  // one for each worker, used by it alone
  ArchiveReaders readers_;
  std::vector<ReaderResult> readerResults_;
  platform::WorkerPool workers_;  // stopped before order_ goes
};

}  // namespace harvest
