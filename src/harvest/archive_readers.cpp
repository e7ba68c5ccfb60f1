/*
 * Keeps a set of reader processes that answer for archives in place of started archivers. Send
 * opens an archive and passes its descriptor to the least busy reader; the caller waits on the
 * channels from AddWaits for at most MillisecondsToDeadline and then calls Collect, which reads
 * answers and ends readers that are over the time limit. A reader answers in the order of its
 * requests, so the front of InFlight is the one being timed. Requests that a reader leaves behind
 * also come back as results, and repeated failures turn the readers off.
 */
#include "harvest/archive_readers.h"

#include <algorithm>

#include "platform/channel.h"
#include "platform/short_text.h"
#include "state/archive_reader.h"
#include "state/settings.h"
#include "state/work_directory.h"

namespace harvest {

namespace {
constexpr const char* kServeFlag = "--serve";
}  // namespace

std::size_t ReaderCount(std::size_t workers) {
  if (state::ArchiveReader.Program.empty()) return 0;
  // No workers still gives one reader, and kMostReaders is the upper limit.
  return std::min(std::max<std::size_t>(workers, 1), kMostReaders);
}

// A result of 0 means that no reader takes this type.
char ReaderFormat(const std::string& archiveExt) {
  // With MOREDESC the archivers are asked for FILE_ID.ANS too, which the
  // reader does not answer.
  if (state::Settings.MoreDesc == 'Y') return 0;
  const std::string type = platform::UpperCase(archiveExt);
  if (type == "ZIP" && state::ArchiveReader.Zip) return kZipFormat;
  if ((type == "LZH" || type == "LHA") && state::ArchiveReader.Lha) return kLhaFormat;
  return 0;
}

// There are twice as many places as wanted readers, so that a successor can run while a reader
// still answers its last archives. With 2 readers and first slot 4, the four places use slots 4 to
// 7.
ArchiveReaders::ArchiveReaders(std::size_t readers, std::size_t firstSlot, int timeLimitSeconds)
    : readers_(2 * readers), wanted_(readers), timeLimit_(std::chrono::seconds(timeLimitSeconds)) {
  for (std::size_t reader = 0; reader < readers_.size(); ++reader) readers_[reader].Slot = firstSlot + reader;
}

ArchiveReaders::~ArchiveReaders() { EndAll(); }

// Says whether the reader can take another archive. One that has been sent its full share is no
// longer live, though answers may still be due from it.
bool ArchiveReaders::Live(const Reader& reader) const {
  return reader.Child.Pid != 0 && reader.Sent < kArchivesPerReader;
}

std::size_t ArchiveReaders::LiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(readers_.begin(), readers_.end(), [this](const Reader& reader) { return Live(reader); }));
}

bool ArchiveReaders::Active() const { return !disabled_ && !readers_.empty(); }

bool ArchiveReaders::HasRoom() const {
  if (!Active()) return false;
  if (LiveCount() < wanted_) return true;
  return std::any_of(readers_.begin(), readers_.end(), [this](const Reader& reader) {
    return Live(reader) && reader.InFlight.size() < kRequestsInFlight;
  });
}

bool ArchiveReaders::Start(Reader& reader) {
  platform::ProgramCall call;
  call.Program = state::ArchiveReader.Program;
  call.Arguments = {kServeFlag};
  if (!platform::StartServer(call, state::ArchiverWork.Archivers, reader.Slot, reader.Child)) {
    // One failed start turns all the readers off: Send and HasRoom give false from then on.
    disabled_ = true;
    return false;
  }
  // The place may have served an earlier process, whose counts and half-read answers must not
  // reach the new one.
  reader.Sent = 0;
  reader.NextNumber = 0;
  reader.Answers.Clear();
  return true;
}

// Null when each place has a process, or when the start failed.
ArchiveReaders::Reader* ArchiveReaders::StartOne() {
  for (Reader& reader : readers_)
    if (reader.Child.Pid == 0) return Start(reader) ? &reader : nullptr;
  return nullptr;
}

// Each request still in flight becomes a result with just its ticket, so that the caller hears of
// it. An unclean end adds to the failures in a row; at kMostFailuresInARow the readers are turned
// off.
void ArchiveReaders::End(Reader& reader, bool clean) {
  platform::EndServer(reader.Child, state::ArchiverWork.Archivers, reader.Slot);
  for (const Request& request : reader.InFlight) {
    ReaderResult result;
    result.Ticket = request.Ticket;
    results_.push_back(std::move(result));
  }
  reader.InFlight.clear();
  reader.Answers.Clear();
  if (clean) return;
  if (++failuresInARow_ >= kMostFailuresInARow) disabled_ = true;
}

bool ArchiveReaders::Send(std::size_t ticket, const std::string& archivePath, char format) {
  if (!Active()) return false;
  Reader* chosen = nullptr;
  for (Reader& reader : readers_)
    if (Live(reader) && reader.InFlight.size() < kRequestsInFlight &&
        (chosen == nullptr || reader.InFlight.size() < chosen->InFlight.size()))
      chosen = &reader;
  // An idle reader is better than a busy one while fewer than wanted run.
  if ((chosen == nullptr || !chosen->InFlight.empty()) && LiveCount() < wanted_) {
    Reader* started = StartOne();
    // If none could be started, a busy reader found above stays the choice.
    if (started != nullptr) chosen = started;
  }
  if (chosen == nullptr) return false;
  Reader& reader = *chosen;
  const int archive = platform::TryOpenArchive(archivePath);
  if (archive < 0) return false;
  const std::uint32_t number = reader.NextNumber++;
  const bool sent = platform::SendWithDescriptor(reader.Child.Channel, ReaderRequest(format, number), archive);
  // The reader gets a descriptor of its own with the message, so this one is closed whether or not
  // the sending worked.
  platform::CloseDescriptor(archive);
  if (!sent) {
    // The request is not in InFlight yet, so End makes no result for it; the false returned is all
    // the caller gets.
    End(reader, false);
    return false;
  }
  // Time runs for the front request alone. One queued behind others gets its start in Receive,
  // when the answer before it is taken.
  if (reader.InFlight.empty()) reader.FrontSince = Clock::now();
  reader.InFlight.push_back(Request{ticket, number});
  // Its last archive: its successor starts now, while it answers.
  if (++reader.Sent == kArchivesPerReader && LiveCount() < wanted_) StartOne();
  return true;
}

void ArchiveReaders::AddWaits(std::vector<int>& descriptors) const {
  for (const Reader& reader : readers_)
    if (!reader.InFlight.empty()) descriptors.push_back(reader.Child.Channel);
}

int ArchiveReaders::MillisecondsToDeadline() const {
  int soonest = -1;
  const Clock::time_point now = Clock::now();
  for (const Reader& reader : readers_) {
    if (reader.InFlight.empty()) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(reader.FrontSince + timeLimit_ - now);
    // The cast drops the fraction, so 1 is added: 2.7 milliseconds left give a wait of 3, not one
    // that ends too early. A deadline already passed gives 0, and -1 is returned when nothing is
    // in flight.
    const int wait = left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
    if (soonest < 0 || wait < soonest) soonest = wait;
  }
  return soonest;
}

// Reads what the reader sent and takes the whole answers in it. An answer to
// another request than the oldest, bytes out of the layout, the channel's end
// with archives on their way: the reader is ended unclean. A reader that has
// answered its last archive is ended.
void ArchiveReaders::Receive(Reader& reader) {
  std::string bytes;
  platform::Received received;
  while ((received = platform::ReceiveAvailable(reader.Child.Channel, bytes)) == platform::Received::Bytes) {
  }
  // Whole answers are taken even when the channel has ended; the end itself is dealt with after
  // the loop.
  reader.Answers.Add(bytes);
  for (;;) {
    ReaderResult result;
    const AnswerReader::Next next = reader.Answers.Take(result.Answer);
    if (next == AnswerReader::Next::NeedMore) break;
    if (next == AnswerReader::Next::Malformed || reader.InFlight.empty() ||
        result.Answer.Number != reader.InFlight.front().Number) {
      End(reader, false);
      return;
    }
    result.Ticket = reader.InFlight.front().Ticket;
    reader.InFlight.pop_front();
    reader.FrontSince = Clock::now();
    // A whole answer in its right order breaks the row of failures, even one that says the archive
    // cannot be read.
    failuresInARow_ = 0;
    // An archive it cannot read goes to the stand-in as usual, and the reader
    // is replaced: what happened in it is not known.
    const bool clean = result.Answer.Outcome != ReaderOutcome::CannotRead;
    result.Clean = clean;
    results_.push_back(std::move(result));
    if (clean) continue;
    // Ended as clean so that it does not count as a failure; requests still waiting behind this
    // one get their results from End.
    End(reader, true);
    return;
  }
  // An ended channel is a clean end only if no answer is due and no part of one is left over.
  if (received == platform::Received::Ended)
    End(reader, reader.InFlight.empty() && reader.Answers.Empty());
  else if (reader.InFlight.empty() && !Live(reader))
    End(reader, true);
}

void ArchiveReaders::Collect(std::vector<ReaderResult>& results, const std::vector<int>& readable) {
  // Taken before the reads, so a reader that answers during this call has a FrontSince later than
  // now and is not over its limit.
  const Clock::time_point now = Clock::now();
  for (Reader& reader : readers_) {
    if (reader.InFlight.empty()) continue;
    if (std::find(readable.begin(), readable.end(), reader.Child.Channel) != readable.end()) Receive(reader);
    if (!reader.InFlight.empty() && now - reader.FrontSince >= timeLimit_) End(reader, false);
  }
  // Includes results left by an End inside an earlier Send, which wait in results_ until this
  // call.
  for (ReaderResult& result : results_) results.push_back(std::move(result));
  results_.clear();
}

void ArchiveReaders::EndAll() {
  for (Reader& reader : readers_) End(reader, true);
}

}  // namespace harvest
