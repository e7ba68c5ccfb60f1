#include "harvest/archive_job.h"

#include "console/run_log.h"
#include "harvest/catalogue_entry.h"
#include "harvest/description_text.h"
#include "platform/failure.h"
#include "platform/text_file.h"
#include "state/description_file.h"
#include "state/run_counters.h"

namespace harvest {

ArchiveOutcome HarvestArchive(const ArchiveJob& job) {
  ArchiveOutcome outcome;
  platform::IoFailureCapture failure;
  const std::string descriptionPath = state::DescriptionFileName;
  const StageServices services{RunArchiver, [&descriptionPath] { return ProbeDescriptionFile(descriptionPath); }};
  const bool taken = RunStages(job.SearchMask, job.PaddedName, job.ArchiveExt, services, outcome.Counts);
  if (!failure.Failed()) {
    if (!taken) outcome.LogLines.push_back(UnknownCompressorMessage(job.PaddedName));
    platform::TextFile description;
    if (description.TryOpenRead(descriptionPath)) {
      outcome.Described = true;
      outcome.DescriptionText = GatherDescription(description);
      description.Close();
      if (!failure.Failed()) RemoveDescriptionFile(descriptionPath);
    }
  }
  outcome.IoError = failure.Code();
  return outcome;
}

void CommitArchive(const platform::DirectoryEntry& entry, const std::string& paddedName,
                   const std::string& dirCode, const ArchiveOutcome& outcome) {
  for (const std::string& line : outcome.LogLines) console::WriteTimed(line);
  if (outcome.IoError >= 0) platform::ReportIoFailure(outcome.IoError);
  state::ZipCount += outcome.Counts.Zip;
  state::ArjCount += outcome.Counts.Arj;
  state::LzhCount += outcome.Counts.Lzh;
  if (outcome.Described)
    WriteCatalogueEntry(entry, paddedName, dirCode, outcome.DescriptionText);
  else
    WriteCatalogueEntry(entry, paddedName);
}

}  // namespace harvest
