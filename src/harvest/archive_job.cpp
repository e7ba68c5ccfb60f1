/*
 * Turns one selected file into an ArchiveOutcome and later writes that outcome to the log, the
 * counters and the catalogue. HarvestArchive gets it by running the archivers in a worker's
 * directory, OutcomeFromReader from the answer of an archive reader; both let AddListDescription
 * step in when the archive gave no description. The outcome carries log lines and a failure's code
 * along, so the order of the CommitArchive calls, not the order in which the work finishes,
 * decides what the log and the list look like.
 */
#include "harvest/archive_job.h"

#include "console/run_log.h"
#include "harvest/catalogue_entry.h"
#include "harvest/description_text.h"
#include "platform/failure.h"
#include "platform/short_text.h"
#include "platform/text_file.h"
#include "state/archiver_programs.h"
#include "state/description_file.h"
#include "state/run_counters.h"
#include "state/settings.h"
#include "state/work_directory.h"

namespace harvest {

void AddListDescription(const ArchiveJob& job, ArchiveOutcome& outcome) {
  // A file_id.diz in the archive wins over the directory's list.
  if (outcome.Source == DescriptionSource::Comment && job.HasListDescription) {
    outcome.Source = DescriptionSource::List;
    outcome.DescriptionText = job.ListDescription;
  }
}

ArchiveOutcome HarvestArchive(const ArchiveJob& job, WorkPlace& place) {
  ArchiveOutcome outcome;
  platform::IoFailureCapture failure;
  // Lines or a flag left in the place by an earlier file would otherwise go into this outcome.
  place.LogLines.clear();
  place.Transient = false;
  const std::string descriptionPath = DescriptionPath(place.Directory);
  platform::TextFile description;  // the probe leaves a file_id.diz with text open here
  // RunStages starts archivers and looks for their description through these two calls. They hold
  // references to locals of this function, so they must not outlive it.
  const StageServices services{
      // No archiver runs after a failure: the run ends when it is committed.
      [&place, &failure](const std::string& program, const std::vector<std::string>& arguments) {
        if (!failure.Failed()) RunArchiver(place, program, arguments);
      },
      [&descriptionPath, &description] { return ProbeDescriptionFile(descriptionPath, description); }};
  const std::string archivePath = ArchivePath(job.SearchMask, job.Name, state::RunDirectory);
  const bool taken = RunStages(archivePath, job.ArchiveExt, services, outcome.Counts);
  if (!failure.Failed()) {
    if (!taken) place.LogLines.push_back(UnknownCompressorMessage(job.PaddedName));
    // An open file means that the probe found a description with text. It is closed before it is
    // removed, and after a failed read the removal is left out.
    if (description.IsOpen()) {
      outcome.Source = DescriptionSource::Archive;
      outcome.DescriptionText = GatherDescription(description, state::Settings.MoreDesc == 'Y');
      description.Close();
      if (!failure.Failed()) RemoveDescriptionFile(place);
    }
  }
  AddListDescription(job, outcome);
  outcome.LogLines.swap(place.LogLines);
  outcome.Transient = place.Transient;
  outcome.IoError = failure.Code();
  return outcome;
}

ArchiveOutcome OutcomeFromReader(const ArchiveJob& job, const ReaderAnswer& answer) {
  ArchiveOutcome outcome;
  // ReaderFormat gives a format to ZIP, LZH and LHA, so whatever is not ZIP here counts as LZH: an
  // LHA file gives Lzh 1 and Zip 0.
  if (platform::UpperCase(job.ArchiveExt) == "ZIP")
    outcome.Counts.Zip = 1;
  else
    outcome.Counts.Lzh = 1;
  if (answer.Outcome == ReaderOutcome::Taken) {
    outcome.Source = DescriptionSource::Archive;
    outcome.DescriptionText = GatherDescription(answer.Description, state::Settings.MoreDesc == 'Y');
  }
  AddListDescription(job, outcome);
  return outcome;
}

void CommitArchive(const platform::DirectoryEntry& entry, const std::string& listedName,
                   const std::string& dirCode, const ArchiveOutcome& outcome) {
  // The insert tells whether a message is new, so an archiver that cannot be started is logged
  // once and not again for each file.
  for (const std::string& line : outcome.LogLines)
    if (!IsNotStartedMessage(line) || state::ArchiverStartFailures.insert(line).second) console::WriteTimed(line);
  // Comes after the log lines, because an armed exit handler ends the process here and they would
  // be lost.
  if (outcome.IoError >= 0) platform::ReportIoFailure(outcome.IoError);
  state::ZipCount += outcome.Counts.Zip;
  state::ArjCount += outcome.Counts.Arj;
  state::LzhCount += outcome.Counts.Lzh;
  if (outcome.Source != DescriptionSource::Comment)
    WriteCatalogueEntry(entry, listedName, dirCode, outcome.DescriptionText, outcome.Source);
  else
    WriteCatalogueEntry(entry, listedName, dirCode);
}

}  // namespace harvest
