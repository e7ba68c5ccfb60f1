// Writes an unsorted catalogue of N entries of 1 to 6 lines each, in the form
// the harvest writes (FIRSTCODE 78, month-day-year dates), for the catalogue
// benchmark.
//
//   generate_catalogue N sorted|random|reverse FILE [long]
//
// Every entry has its own date and its own name, dates rising and names falling
// together, so "sorted" is already in the order of each of the sort modes D, N
// and DN, and "reverse" is the exact reverse of it. With "long", one entry in
// five has a long name of 13 to 255 characters, on a long-name line above its
// entry line, and ten entries share each date, so that DN compares names too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFirstCode = 78;
constexpr unsigned kSeed = 1995;

struct Date {
  int year = 1990, month = 1, day = 1;
  void Next() {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int length = kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
    if (++day > length) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
};

std::string TwoDigits(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// Names of 8 capitals; a higher number gives a higher name.
std::string Name(int number) {
  std::string name(8, 'A');
  for (int i = 7; i >= 0 && number > 0; --i, number /= 26) name[i] = static_cast<char>('A' + number % 26);
  return name;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A long name that sorts where the short name of the same number would.
std::string LongName(int number, std::mt19937& random) {
  std::string name = Name(number) + "-";
  const std::size_t length = 13 + random() % 243;
  while (name.size() + 4 < length) name += static_cast<char>('a' + random() % 26);
  return name + ".zip";
}

std::vector<std::string> Entry(int number, int count, const Date& date, bool longName, std::mt19937& random) {
  const int width = kFirstCode + 2;
  char size[16];
  std::snprintf(size, sizeof size, "%9u", static_cast<unsigned>(random() % 100000000));
  std::string dateText = TwoDigits(date.month) + "-" + TwoDigits(date.day) + "-" + TwoDigits(date.year);
  std::vector<std::string> lines;
  std::string name = Name(count - number) + ".ZIP";
  if (longName) {
    lines.push_back(LongName(count - number, random));
    name.clear();
  }
  lines.push_back(Padded(name, 12) + size + "  " + dateText + "  " +
                  Padded("Benchmark archive number " + std::to_string(number), kFirstCode - 35) + " BEN");
  int continuations = static_cast<int>(random() % 6);
  for (int i = 0; i < continuations; ++i)
    lines.push_back("  " + Padded("continuation line " + std::to_string(i + 1), kFirstCode - 4) + "   .");
  for (std::size_t i = longName ? 1 : 0; i < lines.size(); ++i)
    if (static_cast<int>(lines[i].size()) != width) std::abort();
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5 || std::atoi(argv[1]) < 0 ||
      (std::strcmp(argv[2], "sorted") && std::strcmp(argv[2], "random") && std::strcmp(argv[2], "reverse")) ||
      (argc == 5 && std::strcmp(argv[4], "long"))) {
    std::fprintf(stderr, "usage: %s N sorted|random|reverse FILE [long]\n", argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[1]);
  const std::string order = argv[2];
  const bool withLongNames = argc == 5;
  std::mt19937 random(kSeed);

  std::vector<std::vector<std::string>> entries;
  Date date;
  for (int number = 0; number < count; ++number) {
    entries.push_back(Entry(number, count, date, withLongNames && number % 5 == 4, random));
    if (!withLongNames || number % 10 == 9) date.Next();
  }
  if (order == "reverse") std::reverse(entries.begin(), entries.end());
  if (order == "random") std::shuffle(entries.begin(), entries.end(), random);

  std::FILE* out = std::fopen(argv[3], "wb");
  if (!out) {
    std::perror(argv[3]);
    return 1;
  }
  for (const auto& entry : entries)
    for (const std::string& line : entry) std::fprintf(out, "%s\r\n", line.c_str());
  return std::fclose(out) == 0 ? 0 : 1;
}
