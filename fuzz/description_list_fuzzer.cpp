// Any FILES.BBS or DESCRIPT.ION (the first byte chooses): reading never
// crashes or hangs, whatever its lines hold; every description it gives is
// found by its name in any letter case, begins with a blank, holds no control
// character and nothing of 176 and above, and stays within the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "harvest/description_list.h"
#include "harvest/description_text.h"
#include "text_lines.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  harvest::DescriptionList list;
  if (data[0] % 2 == 0)
    harvest::AddFilesBbs(TextLines(file, 2 * harvest::kDescriptionTextCapacity), list);
  else
    harvest::AddDescriptIon(TextLines(file, 2 * harvest::kDescriptionTextCapacity), list);
  for (const auto& [name, text] : list.ByName) {
    Require(!name.empty() && !text.empty());
    Require(text.size() <= 1 + harvest::kDescriptionTextCapacity);
    Require(text[0] == ' ' && text.back() != ' ');
    for (unsigned char c : text) Require(c >= ' ' && c != 127 && c < 176);
    const std::string* found = harvest::ListedDescription(list, Lower(name));
    Require(found != nullptr && *found == text);
  }
  Require(harvest::SauceLength(file) <= file.size());
  return 0;
}
