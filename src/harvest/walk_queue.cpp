/*
 * Turns the walk's log lines, warnings and entries into items of order_, which passes them to
 * Commit in the order they were added. A selected archive that the cache does not hold is added
 * unready and goes to a reader or a worker; the ticket from order_.Add ties the result back to its
 * item. Waiting is done in AwaitProgress, which marks finished tickets ready, and CommitReady then
 * commits from the front. Finish has to be called before destruction if the items still waiting
 * are to be committed, because the destructor commits nothing.
 */
#include "harvest/walk_queue.h"

#include <utility>

#include "console/run_log.h"
#include "console/screen.h"
#include "harvest/archive_name.h"
#include "harvest/description_cache.h"
#include "platform/channel.h"
#include "platform/failure.h"
#include "platform/signals.h"
#include "platform/files.h"
#include "state/harvest_workers.h"
#include "state/settings.h"
#include "state/work_directory.h"

namespace harvest {

namespace {
// Items on their way for each worker: enough that a slow archive does not hold
// up the others, few enough to keep the outcomes small.
constexpr std::size_t kItemsPerWorker = 8;
constexpr int kFinishedCheckMilliseconds = 10;
}  // namespace

// With 4 workers the window is 4 * 8 = 32 items, and adding another waits until the front has been
// committed. The count must be at least 1, since a window of 0 would leave Add no room for an
// item.
WalkQueue::WalkQueue(std::size_t workers)
    : window_(workers * kItemsPerWorker),
      places_(workers),
      readers_(ReaderCount(workers), workers, ArchiverTimeLimit()),
      workers_(workers) {
  // Sized for the workers and the reader slots together, so readers_ has to be constructed before
  // this.
  state::ArchiverWork.Archivers.Reset(workers + readers_.Slots());
  const std::string& runWork = state::ArchiverWork.Directory;
  const int timeLimit = ArchiverTimeLimit();
  for (std::size_t worker = 0; worker < workers; ++worker) {
    places_[worker].Worker = worker;
    places_[worker].TimeLimitSeconds = timeLimit;
    // Directories count from 1 and workers from 0: worker 0 works in the run's directory "1".
    places_[worker].Directory = runWork + "/" + std::to_string(worker + 1);
    platform::MakeDirectory(places_[worker].Directory);
  }
  state::HarvestWorkers = &workers_;
}

// The workers are stopped while order_ and places_ still exist, because their jobs write through a
// pointer to an item's outcome and use places_.
WalkQueue::~WalkQueue() {
  readers_.EndAll();
  workers_.Stop();
  state::HarvestWorkers = nullptr;
}

void WalkQueue::AddLogLine(const std::string& message) {
  Item item;
  item.Line = message;
  Add(std::move(item), true);
}

void WalkQueue::AddWarning(const std::string& line) {
  Item item;
  item.Of = Item::Kind::Warning;
  item.Line = line;
  Add(std::move(item), true);
}

void WalkQueue::AddEntry(const platform::DirectoryEntry& entry, const std::string& listedName, const DirLine& dir,
                         const std::string* listDescription) {
  Item item;
  item.Of = Item::Kind::Entry;
  item.Entry = entry;
  item.ListedName = listedName;
  item.DirCode = dir.DirCode;
  const std::string realPaddedName = PaddedName(entry.Name);
  const std::string archiveExt = ArchiveExt(realPaddedName);
  item.Selected = IsSelected(archiveExt, state::Settings.ScanExt) ||
                  (state::Settings.AllTypes == 'Y' && IsOtherArchiveType(entry.Name));
  // An entry that is not selected needs no archiver and is ready at once, yet it still queues so
  // that its name shows in its turn.
  if (!item.Selected) {
    Add(std::move(item), true);
    return;
  }
  item.Outcome = std::make_unique<ArchiveOutcome>();
  // The outcome lives on the heap, so this pointer outlasts the moves of the item into order_.
  ArchiveOutcome* outcome = item.Outcome.get();
  ArchiveJob& job = item.Job;
  job.SearchMask = dir.SearchMask;
  job.Name = entry.Name;
  job.PaddedName = realPaddedName;
  job.ArchiveExt = archiveExt;
  job.HasListDescription = listDescription != nullptr;
  if (listDescription != nullptr) job.ListDescription = *listDescription;
  // The cache keeps what the archive gave; the list is read anew every run.
  if (TakeCachedOutcome(entry, *outcome)) {
    AddListDescription(job, *outcome);
    Add(std::move(item), true);
    return;
  }
  const char format = ReaderFormat(archiveExt);
  while (order_.Waiting() >= window_) AwaitFront();
  // The wait also ends when the readers stop being active meanwhile; Active is therefore tested
  // again before Send, and the archive then goes to the workers.
  if (format != 0)
    while (readers_.Active() && !readers_.HasRoom()) AwaitProgress();
  // Built before the item is moved away, because job refers into it.
  const std::string archivePath = ArchivePath(job.SearchMask, job.Name, state::RunDirectory);
  const std::size_t ticket = order_.Add(std::move(item), false);
  if (format == 0 || !readers_.Active() || !readers_.Send(ticket, archivePath, format)) SubmitToWorkers(ticket);
  ShowFront();
}

// Also serves archives that a reader did not answer cleanly. The job is copied into the closure
// and the outcome reached by pointer, so the worker never touches order_, which goes on changing
// as items are added and committed.
void WalkQueue::SubmitToWorkers(std::size_t ticket) {
  Item& item = order_[ticket];
  ArchiveOutcome* outcome = item.Outcome.get();
  workers_.Submit(ticket, [this, outcome, job = item.Job](std::size_t worker) {
    *outcome = HarvestArchive(job, places_[worker]);
  });
}

void WalkQueue::Finish() {
  while (order_.Waiting() > 0) AwaitFront();
}

void WalkQueue::Add(Item item, bool ready) {
  while (order_.Waiting() >= window_) AwaitFront();
  order_.Add(std::move(item), ready);
  CommitReady();
}

// Waits until the front item is ready and commits what is; a break that comes
// meanwhile is acted on at once.
void WalkQueue::AwaitFront() {
  while (!order_.FrontReady()) AwaitProgress();
  CommitReady();
}

void WalkQueue::AwaitProgress() {
  std::vector<int> waits = {workers_.FinishedDescriptor(), platform::WakeDescriptor()};
  readers_.AddWaits(waits);
  // A negative value is treated below as no deadline. When waits[0] is negative, -1 and 500 both
  // become 10, while a nearer deadline of 3 stays 3.
  int timeout = readers_.MillisecondsToDeadline();
  // Without the workers' descriptor their finished jobs are looked for every
  // few milliseconds.
  if (waits[0] < 0 && (timeout < 0 || timeout > kFinishedCheckMilliseconds)) timeout = kFinishedCheckMilliseconds;
  const std::vector<int> readable = platform::AwaitReadable(waits, timeout);
  // Asked on every round, whatever ended the wait, so finished jobs are found without a descriptor
  // too.
  for (std::size_t ticket : workers_.TakeFinished(0)) order_.MarkReady(ticket);
  TakeReaderResults(readable);
  platform::CheckBreak();
}

void WalkQueue::TakeReaderResults(const std::vector<int>& readable) {
  readerResults_.clear();
  readers_.Collect(readerResults_, readable);
  for (const ReaderResult& result : readerResults_) {
    // The item stays unready here; it is marked once the worker's job turns up in TakeFinished.
    if (!result.Clean) {
      SubmitToWorkers(result.Ticket);
      continue;
    }
    Item& item = order_[result.Ticket];
    *item.Outcome = OutcomeFromReader(item.Job, result.Answer);
    order_.MarkReady(result.Ticket);
  }
}

void WalkQueue::CommitReady() {
  order_.CommitReady(Commit);
  ShowFront();
}

// The file whose archivers the list now waits for goes into the current-file
// field at once, as in a serial run, where the name stands there while they run.
void WalkQueue::ShowFront() {
  if (order_.Waiting() == 0) return;
  Item& front = order_.Front();
  // Shown keeps the name from being written again each time the same entry is found at the front.
  if (front.Of != Item::Kind::Entry || front.Shown) return;
  console::ShowCurrentFile(front.Entry.Name);
  front.Shown = true;
}

void WalkQueue::Commit(Item& item) {
  switch (item.Of) {
    case Item::Kind::LogLine:
      console::WriteTimed(item.Line);
      break;
    case Item::Kind::Warning:
      console::ShowWarning(item.Line);
      break;
    case Item::Kind::Entry:
      // An entry that was ready when it reached the front may be committed before ShowFront has
      // seen it.
      if (!item.Shown) console::ShowCurrentFile(item.Entry.Name);
      // Only selected entries have an Outcome; for the others the pointer is null.
      if (!item.Selected) break;
      CommitArchive(item.Entry, item.ListedName, item.DirCode, *item.Outcome);
      KeepOutcome(item.Entry, *item.Outcome);
      break;
  }
}

}  // namespace harvest
