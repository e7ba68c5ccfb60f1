#pragma once
#include <string>
#include <vector>

#include "harvest/archiver_invocation.h"
#include "harvest/reader_answer.h"
#include "platform/dir_search.h"
#include "state/listed_entries.h"

namespace harvest {

// One selected file, as the walk hands it to a worker.
struct ArchiveJob {
  std::string SearchMask;
  std::string Name;  // as stored
  std::string PaddedName;
  std::string ArchiveExt;
  // With MOREDESC Y: the file's description in its directory's FILES.BBS or
  // DESCRIPT.ION, taken when the archive gives none (HasListDescription).
  bool HasListDescription = false;
  std::string ListDescription;
};

// Where an entry's description came from (the archive: its file_id.diz, or
// FILE_ID.ANS).
using state::DescriptionSource;

// What the archivers gave for one file: everything the serial harvest would
// have written for it, kept for the main thread to commit in the walk's order.
struct ArchiveOutcome {
  ArchiverCounts Counts;
  std::vector<std::string> LogLines;  // timed log lines, in their order
  DescriptionSource Source = DescriptionSource::Comment;
  std::string DescriptionText;        // when Source is not Comment
  int IoError = -1;  // the code of the operation that failed and ended the work; -1: none
  // An archiver passed the time limit or could not be started (a log line
  // says so): another run may well give another outcome.
  bool Transient = false;
};

// A worker thread's work for one file: runs its archivers in the worker's
// place and gathers the description they leave there. It changes no run-wide
// record but its slot of the running archivers, and writes neither the log nor
// the screen nor the catalogue; a failed operation ends the work and is kept
// in the outcome.
ArchiveOutcome HarvestArchive(const ArchiveJob& job, WorkPlace& place);

// The outcome of a file whose one stage a reader answered cleanly (taken or
// no description): what the stand-in started for it gives, with the
// description's bytes read as its file_id.diz would be.
ArchiveOutcome OutcomeFromReader(const ArchiveJob& job, const ReaderAnswer& answer);

// The directory list's description, for an outcome whose archive gave none.
void AddListDescription(const ArchiveJob& job, ArchiveOutcome& outcome);

// The main thread's part, in the walk's order: the log lines, then a failure
// of the work ends the run as it would have there; else the counters and the
// entry, under the name the list holds.
void CommitArchive(const platform::DirectoryEntry& entry, const std::string& listedName,
                   const std::string& dirCode, const ArchiveOutcome& outcome);

}  // namespace harvest
