#include "harvest/archive_job.h"

#include "console/run_log.h"
#include "harvest/catalogue_entry.h"
#include "harvest/description_text.h"
#include "platform/failure.h"
#include "platform/text_file.h"
#include "state/description_file.h"
#include "state/run_counters.h"
#include "state/work_directory.h"

namespace harvest {

ArchiveOutcome HarvestArchive(const ArchiveJob& job, WorkPlace& place) {
  ArchiveOutcome outcome;
  platform::IoFailureCapture failure;
  place.LogLines.clear();
  const std::string descriptionPath = DescriptionPath(place.Directory);
  platform::TextFile description;  // the probe leaves a file_id.diz with text open here
  const StageServices services{
      [&place](const std::string& program, const std::vector<std::string>& arguments) {
        RunArchiver(place, program, arguments);
      },
      [&descriptionPath, &description] { return ProbeDescriptionFile(descriptionPath, description); }};
  const std::string archivePath = ArchivePath(job.SearchMask, job.Name, state::RunDirectory);
  const bool taken = RunStages(archivePath, job.ArchiveExt, services, outcome.Counts);
  if (!failure.Failed()) {
    if (!taken) place.LogLines.push_back(UnknownCompressorMessage(job.PaddedName));
    if (description.IsOpen()) {
      outcome.Described = true;
      outcome.DescriptionText = GatherDescription(description);
      description.Close();
      if (!failure.Failed()) RemoveDescriptionFile(place);
    }
  }
  outcome.LogLines.swap(place.LogLines);
  outcome.IoError = failure.Code();
  return outcome;
}

void CommitArchive(const platform::DirectoryEntry& entry, const std::string& listedName,
                   const std::string& dirCode, const ArchiveOutcome& outcome) {
  for (const std::string& line : outcome.LogLines) console::WriteTimed(line);
  if (outcome.IoError >= 0) platform::ReportIoFailure(outcome.IoError);
  state::ZipCount += outcome.Counts.Zip;
  state::ArjCount += outcome.Counts.Arj;
  state::LzhCount += outcome.Counts.Lzh;
  if (outcome.Described)
    WriteCatalogueEntry(entry, listedName, dirCode, outcome.DescriptionText);
  else
    WriteCatalogueEntry(entry, listedName, dirCode);
}

}  // namespace harvest
