/*
 * Checks the bytes of a request and how a stream of answers is cut into ReaderAnswer values.
 * AnswerReader gathers what Add gives it; Take yields one whole answer per call, asks for more
 * bytes or reports the stream as malformed. Callers repeat Take until it stops returning Answer,
 * because one Add can complete several answers.
 */
#include "harvest/reader_answer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using harvest::AnswerReader;
using harvest::ReaderAnswer;
using harvest::ReaderOutcome;

namespace {

// Builds a header with the number at byte 0, the outcome at 4 and the length at 8, numbers in the
// machine's own byte order. The other bytes stay zero; pad sets byte 6 to break that rule.
std::string Header(std::uint32_t number, unsigned char outcome, std::uint32_t length, char pad = 0) {
  std::string bytes(harvest::kAnswerHeaderSize, '\0');
  std::memcpy(&bytes[0], &number, 4);
  bytes[4] = static_cast<char>(outcome);
  bytes[6] = pad;
  std::memcpy(&bytes[8], &length, 4);
  return bytes;
}

TEST(ReaderAnswer, RequestLayout) {
  const std::string request = harvest::ReaderRequest(harvest::kLhaFormat, 0x01020304);
  ASSERT_EQ(request.size(), harvest::kRequestSize);
  // The explicit length 4 is needed, as a plain literal would end at its first zero byte.
  EXPECT_EQ(request.substr(0, 4), std::string("L\0\0\0", 4));
  std::uint32_t number = 0;
  std::memcpy(&number, request.data() + 4, 4);
  EXPECT_EQ(number, 0x01020304u);
}

TEST(ReaderAnswer, WellFormedAnswersComeWholeHoweverTheBytesArrive) {
  const std::string diz = "A game\r\nsecond line\r\n";
  const std::string stream = Header(7, 0, static_cast<std::uint32_t>(diz.size())) + diz + Header(8, 1, 0) +
                             Header(9, 2, 0) + Header(10, 0, 1) + "x";
  // Chunks of 1 split every field, chunks of 5 cut the first header just after its outcome, and
  // the whole stream brings four answers in one Add.
  for (std::size_t chunk : {std::size_t(1), std::size_t(5), std::size_t(12), stream.size()}) {
    AnswerReader reader;
    std::vector<ReaderAnswer> answers;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      reader.Add(stream.substr(at, chunk));
      ReaderAnswer answer;
      AnswerReader::Next next;
      while ((next = reader.Take(answer)) == AnswerReader::Next::Answer) answers.push_back(answer);
      // A header or description cut by the chunk must count as incomplete, not as malformed.
      ASSERT_EQ(next, AnswerReader::Next::NeedMore) << chunk;
    }
    EXPECT_TRUE(reader.Empty());
    ASSERT_EQ(answers.size(), 4u) << chunk;
    EXPECT_EQ(answers[0].Number, 7u);
    EXPECT_EQ(answers[0].Outcome, ReaderOutcome::Taken);
    EXPECT_EQ(answers[0].Description, diz);
    EXPECT_EQ(answers[1].Outcome, ReaderOutcome::NoDescription);
    EXPECT_EQ(answers[1].Description, "");
    EXPECT_EQ(answers[2].Outcome, ReaderOutcome::CannotRead);
    EXPECT_EQ(answers[3].Description, "x");
  }
}

TEST(ReaderAnswer, AnythingOutOfTheLayoutIsMalformed) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an unknown outcome", Header(1, 3, 0)},
      {"a padding byte set", Header(1, 1, 0, 'x')},
      {"taken with no bytes", Header(1, 0, 0)},
      {"taken with more than 1 MiB", Header(1, 0, harvest::kMostDescriptionBytes + 1)},
      {"a length of 4 GiB", Header(1, 0, 0xFFFFFFFFu)},
      {"no description with bytes", Header(1, 1, 3) + "abc"},
      {"cannot read with bytes", Header(1, 2, 1) + "a"},
  };
  for (const auto& c : cases) {
    AnswerReader reader;
    reader.Add(c.bytes);
    ReaderAnswer answer;
    // The oversized lengths come without any description bytes, so they must be refused from the
    // header alone; waiting for 4 GiB would give NeedMore.
    EXPECT_EQ(reader.Take(answer), AnswerReader::Next::Malformed) << c.what;
  }
  // The largest description is whole; a header alone waits for its bytes.
  AnswerReader reader;
  // The limit itself is allowed; one byte more was refused above.
  reader.Add(Header(1, 0, harvest::kMostDescriptionBytes));
  ReaderAnswer answer;
  EXPECT_EQ(reader.Take(answer), AnswerReader::Next::NeedMore);
  reader.Add(std::string(harvest::kMostDescriptionBytes, 'M'));
  EXPECT_EQ(reader.Take(answer), AnswerReader::Next::Answer);
  EXPECT_EQ(answer.Description.size(), harvest::kMostDescriptionBytes);
}

}  // namespace
