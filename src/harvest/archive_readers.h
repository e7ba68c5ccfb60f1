#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "harvest/reader_answer.h"
#include "platform/child_process.h"

namespace harvest {

// Readers at most: more than 8 readers oversubscribe the processors, the
// walk and the commit being work of their own.
constexpr std::size_t kMostReaders = 8;
// Requests on their way to one reader: it never waits for the next archive
// while the answer to one travels.
constexpr std::size_t kRequestsInFlight = 4;
// A reader is replaced after so many archives. A hostile archive that took
// a reader over could forge the descriptions of the archives it gets after
// that one until it is replaced: at most 249 here. A reader's start costs
// some 2 ms of its own CPU and 0.7 ms of the walk's thread (measured); over
// 250 archives that is some 10 us each, a quarter of what reading one costs.
// Its successor is started while it answers its last ones.
constexpr std::uint32_t kArchivesPerReader = 250;
// When readers end unclean so many times in a row, with no clean answer in
// between (they cannot confine themselves here, say), none is started again.
constexpr int kMostFailuresInARow = 4;

// The readers of a harvest with so many workers: one each, at most
// kMostReaders; none when no stage is the stand-in's.
std::size_t ReaderCount(std::size_t workers);

// The format a reader reads an archive of this type in, when the type's only
// stage is the stand-in's and it is asked for file_id.diz alone; 0 when the
// archive takes the archivers' road (ARJ, SDN, EXE, other types, MOREDESC).
char ReaderFormat(const std::string& archiveExt);

// What became of an archive given to a reader. Not clean: the reader could
// not read it, died, answered out of the protocol or outran the time limit;
// the archive goes to the stand-in started for it as usual.
struct ReaderResult {
  std::size_t Ticket = 0;
  bool Clean = false;
  ReaderAnswer Answer;
};

// The long-lived readers (the stand-in in its serve mode), each on a socket:
// the archives go to them as open descriptors, several to each at once, and
// the answers come back in the order they were sent. Only the thread that made
// them uses them. A reader is started when it is first needed and replaced
// after any answer that was not clean and after kArchivesPerReader archives;
// each runs in its slot of the running archivers, from `firstSlot` on (two
// for each reader: one for it, one for its successor).
class ArchiveReaders {
 public:
  ArchiveReaders(std::size_t readers, std::size_t firstSlot, int timeLimitSeconds);
  ~ArchiveReaders();
  ArchiveReaders(const ArchiveReaders&) = delete;
  ArchiveReaders& operator=(const ArchiveReaders&) = delete;

  // The slots of the running archivers they take.
  std::size_t Slots() const { return readers_.size(); }
  // Whether any reader can still take archives.
  bool Active() const;
  // Whether one can take an archive now.
  bool HasRoom() const;
  // Opens the archive and sends it to the reader with the fewest on their
  // way; false when it cannot take that road (no regular file, no reader).
  bool Send(std::size_t ticket, const std::string& archivePath, char format);

  // The readers' channels, for a wait on them; and how long until the next
  // time limit passes (-1: none runs).
  void AddWaits(std::vector<int>& descriptors) const;
  int MillisecondsToDeadline() const;
  // Appends the results come since the last call: the answers read from the
  // channels that a wait found `readable`, and the archives of readers that
  // ended unclean or outran the time limit.
  void Collect(std::vector<ReaderResult>& results, const std::vector<int>& readable);

  // Ends every reader at once.
  void EndAll();

 private:
  using Clock = std::chrono::steady_clock;
  struct Request {
    std::size_t Ticket = 0;
    std::uint32_t Number = 0;
  };
  struct Reader {
    platform::ServerChild Child;
    std::size_t Slot = 0;
    std::deque<Request> InFlight;
    AnswerReader Answers;
    std::uint32_t Sent = 0;  // archives since it started
    std::uint32_t NextNumber = 0;
    Clock::time_point FrontSince;  // when the reader began on the front request
  };

  bool Live(const Reader& reader) const;  // running and taking archives
  std::size_t LiveCount() const;
  bool Start(Reader& reader);
  // Starts a reader in a free slot; null when there is none or it fails.
  Reader* StartOne();
  // Ends the reader; its archives on their way are results that are not clean.
  void End(Reader& reader, bool clean);
  void Receive(Reader& reader);

  std::vector<Reader> readers_;
  std::size_t wanted_;  // readers taking archives at once
  int failuresInARow_ = 0;
  bool disabled_ = false;
  std::chrono::milliseconds timeLimit_;
  std::vector<ReaderResult> results_;  // not yet collected
};

}  // namespace harvest
