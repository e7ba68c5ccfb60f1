#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace harvest {

// The channel to a reader (the stand-in in its serve mode), a stream socket:
//   request (8 bytes, the archive's descriptor attached): byte 0 the format,
//     bytes 1 to 3 zero, bytes 4 to 7 the request's number (host byte order);
//   answer (12 bytes, then `length` bytes of the description): bytes 0 to 3
//     the request's number, byte 4 the outcome, bytes 5 to 7 zero, bytes 8 to
//     11 the length: 1 to kMostDescriptionBytes when taken, else 0.
// The stand-in's serve mode (archivers/serve.h) holds the same layout.
constexpr std::size_t kRequestSize = 8;
constexpr std::size_t kAnswerHeaderSize = 12;
constexpr char kZipFormat = 'Z';
constexpr char kLhaFormat = 'L';
constexpr std::uint32_t kMostDescriptionBytes = 1048576;

// The request for an archive of that format.
std::string ReaderRequest(char format, std::uint32_t number);

enum class ReaderOutcome : unsigned char { Taken = 0, NoDescription = 1, CannotRead = 2 };

struct ReaderAnswer {
  std::uint32_t Number = 0;
  ReaderOutcome Outcome = ReaderOutcome::CannotRead;
  std::string Description;  // the bytes of file_id.diz when taken
};

// Cuts the bytes that come from a reader into answers. The reader is not
// trusted: an answer out of the layout above is malformed, and nothing after
// it is read.
class AnswerReader {
 public:
  enum class Next { Answer, NeedMore, Malformed };

  // The bytes, as they came.
  void Add(const std::string& bytes);
  // The next whole answer, when it is there and well-formed.
  Next Take(ReaderAnswer& answer);
  // True when no byte of a next answer is held.
  bool Empty() const { return at_ == buffer_.size(); }
  void Clear();

 private:
  std::string buffer_;
  std::size_t at_ = 0;  // where the next answer begins
};

}  // namespace harvest
