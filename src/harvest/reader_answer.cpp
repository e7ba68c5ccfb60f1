/*
 * Builds the requests sent to a reader and cuts the byte stream that comes back into answers.
 * Bytes gather through Add in pieces of any size, and Take moves past one answer at a time once it
 * is whole.
 */
#include "harvest/reader_answer.h"

#include <cstring>

namespace harvest {

namespace {
// Dropped from the buffer's front once so many bytes are read, so that it does
// not grow with every answer.
constexpr std::size_t kCompactAfter = 64 * 1024;

// Copied with memcpy because an answer may begin at any offset, aligned or not.
std::uint32_t NumberAt(const std::string& bytes, std::size_t at) {
  std::uint32_t number = 0;
  std::memcpy(&number, bytes.data() + at, sizeof number);
  return number;
}
}  // namespace

std::string ReaderRequest(char format, std::uint32_t number) {
  std::string request(kRequestSize, '\0');
  request[0] = format;
  std::memcpy(&request[4], &number, sizeof number);
  return request;
}

void AnswerReader::Add(const std::string& bytes) { buffer_ += bytes; }

void AnswerReader::Clear() {
  buffer_.clear();
  at_ = 0;
}

AnswerReader::Next AnswerReader::Take(ReaderAnswer& answer) {
  // Must come before the header pointer is taken, since erasing moves the bytes.
  if (at_ >= kCompactAfter) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  const std::size_t held = buffer_.size() - at_;
  if (held < kAnswerHeaderSize) return Next::NeedMore;
  const char* header = buffer_.data() + at_;
  const unsigned char outcome = static_cast<unsigned char>(header[4]);
  const std::uint32_t length = NumberAt(buffer_, at_ + 8);
  if (header[5] != 0 || header[6] != 0 || header[7] != 0 ||
      outcome > static_cast<unsigned char>(ReaderOutcome::CannotRead))
    return Next::Malformed;
  const bool taken = outcome == static_cast<unsigned char>(ReaderOutcome::Taken);
  // Checked before waiting for the description, so an excessive length is refused at once instead
  // of buffered for.
  if (taken ? length == 0 || length > kMostDescriptionBytes : length != 0) return Next::Malformed;
  // With a length of 5 and 14 bytes held, 2 are there, so at_ and the answer stay untouched until
  // more arrive.
  if (held - kAnswerHeaderSize < length) return Next::NeedMore;
  answer.Number = NumberAt(buffer_, at_);
  answer.Outcome = static_cast<ReaderOutcome>(outcome);
  answer.Description.assign(buffer_, at_ + kAnswerHeaderSize, length);
  at_ += kAnswerHeaderSize + length;
  return Next::Answer;
}

}  // namespace harvest
