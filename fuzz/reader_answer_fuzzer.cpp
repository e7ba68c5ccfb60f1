// Any bytes from a reader, cut into any pieces: the answer reader never
// crashes, hangs or reads past what came; every answer it gives keeps the
// layout (an outcome it knows, 1 byte to 1 MiB when taken, none otherwise);
// and the pieces do not matter: the answers and where they stop are those of
// the whole stream read at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "harvest/reader_answer.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

struct Reading {
  std::vector<harvest::ReaderAnswer> answers;
  bool malformed = false;
};

// Reads the stream in pieces of the given sizes (taken in turn; the last
// piece holds the rest).
Reading Read(const std::string& stream, const std::vector<std::size_t>& pieces) {
  harvest::AnswerReader reader;
  Reading reading;
  std::size_t at = 0;
  for (std::size_t piece = 0; at < stream.size() && !reading.malformed; ++piece) {
    const std::size_t size = piece < pieces.size() ? pieces[piece] : stream.size() - at;
    reader.Add(stream.substr(at, size));
    at += size;
    harvest::ReaderAnswer answer;
    for (;;) {
      const harvest::AnswerReader::Next next = reader.Take(answer);
      if (next == harvest::AnswerReader::Next::NeedMore) break;
      if (next == harvest::AnswerReader::Next::Malformed) {
        reading.malformed = true;
        break;
      }
      const bool taken = answer.Outcome == harvest::ReaderOutcome::Taken;
      Require(answer.Outcome == harvest::ReaderOutcome::Taken ||
              answer.Outcome == harvest::ReaderOutcome::NoDescription ||
              answer.Outcome == harvest::ReaderOutcome::CannotRead);
      Require(taken ? !answer.Description.empty() && answer.Description.size() <= harvest::kMostDescriptionBytes
                    : answer.Description.empty());
      reading.answers.push_back(answer);
    }
  }
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte says how many pieces are chosen (0 to 7), the next bytes
  // their sizes (1 to 16 bytes); the rest is the stream.
  std::vector<std::size_t> pieces;
  const std::size_t choices = size > 0 ? data[0] % 8 : 0;
  std::size_t at = size > 0 ? 1 : 0;
  for (; pieces.size() < choices && at < size; ++at) pieces.push_back(1 + data[at] % 16);
  const std::string stream(reinterpret_cast<const char*>(data) + at, size - at);
  const Reading whole = Read(stream, {});
  const Reading cut = Read(stream, pieces);
  Require(whole.malformed == cut.malformed);
  Require(whole.answers.size() == cut.answers.size());
  for (std::size_t answer = 0; answer < whole.answers.size(); ++answer) {
    Require(whole.answers[answer].Number == cut.answers[answer].Number);
    Require(whole.answers[answer].Outcome == cut.answers[answer].Outcome);
    Require(whole.answers[answer].Description == cut.answers[answer].Description);
  }
  return 0;
}
