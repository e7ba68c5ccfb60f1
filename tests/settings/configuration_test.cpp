/*
 * Checks how configuration lines become a settings record and which rule a record breaks first.
 * Lines are applied one at a time to the same record, where a later line for a key replaces the
 * earlier value. Padding of the header and comment follows once, after the last line, because its
 * width depends on the final FIRSTCODE. Validation then works on the finished record and gives the
 * number of the first broken rule, or 0, and that number selects the message. Most tests are
 * tables: one or a few lines and the field or rule expected.
 */
#include "settings/configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using settings::ApplyConfigurationLine;
using settings::FirstFailedRule;
using state::SettingsRecord;

namespace {

// The lines of one file, then the padding that follows the whole file.
SettingsRecord Apply(const std::vector<std::string>& lines) {
  // A new record for each call, so fields that no line sets keep their defaults and can be checked
  // as absent.
  SettingsRecord s;
  for (const std::string& line : lines) ApplyConfigurationLine(line, s);
  // Must stay after the loop: padding line by line would use whatever FIRSTCODE had been read by
  // then.
  settings::PadTextValues(s);
  return s;
}

// The NUL is added as a single character, because a literal with a NUL inside would be cut there
// when turned into a string. The "x" after it shows that the line really goes on.
std::string WithNul(const char* before) { return std::string(before) + '\0' + "x"; }

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(ConfigurationKeys, FirstCode) {
  struct Case {
    const char* line;
    int value;
  } cases[] = {
      {"FIRSTCODE = 80", 80},  {"FIRSTCODE = 8 0", 80},  {"firstcode = 74", 74},
      {"FIRSTCODE = 81", 81},  {"FIRSTCODE = 300", 0},   {"FIRSTCODE = -5", 0},
      {"FIRSTCODE = abc", 0},  {"FIRSTCODE = $4E", 78},  {"FIRSTCODE = +76", 76},
      {"FIRSTCODE = ", 0},     {"FIRSTCODE", 0},         {"XFIRSTCODE 77", 0},
      {";FIRSTCODE = 78", 0},  {"FIRSTCODES = 78", 0},
      // Blanks, tabs or nothing around the "=", blanks and tabs before the key.
      {"FIRSTCODE=80", 80},    {"FIRSTCODE\t=\t78", 78}, {"FIRSTCODE= 77", 77},
      {"  \tFIRSTCODE = 76", 76}, {"FIRSTCODE = 78\t", 78},
  };
  // Blanks inside a number are dropped, so "8 0" is 80, and "$" starts a hexadecimal one: $4E = 4
  // * 16 + 14 = 78. 81 is stored as read and left for validation to refuse, while 300, -5 and text
  // become 0.
  for (const Case& c : cases) EXPECT_EQ(Apply({c.line}).FirstCode, c.value) << c.line;
  EXPECT_EQ(Apply({WithNul("FIRSTCODE = 78")}).FirstCode, 0);
  // A later line wins, also when it is not a number.
  EXPECT_EQ(Apply({"FIRSTCODE = 78", "FIRSTCODE = x"}).FirstCode, 0);
  EXPECT_EQ(Apply({"FIRSTCODE = x", "FIRSTCODE = 78"}).FirstCode, 78);
}

TEST(ConfigurationKeys, TextKeysUseTheFirstCodeReadSoFar) {
  SettingsRecord s = Apply({"FIRSTCODE = 80", "HEADER = List", "COMMENT = no description"});
  // The header is padded to FIRSTCODE + 1 and then closed with a dot: 4 + 77 = 81 characters, and
  // the dot makes 82.
  EXPECT_EQ(s.Header, "List" + Blanks(77) + ".");
  EXPECT_EQ(s.Header.size(), 82u);
  // The comment gets two blanks in front and is filled up to FIRSTCODE - 32: 2 + 14 + 32 = 48.
  EXPECT_EQ(s.Comment, "  no description" + Blanks(32));
  EXPECT_EQ(s.Comment.size(), 48u);

  // FIRSTCODE may come after them: they are padded once the whole file is read,
  // with the last FIRSTCODE.
  SettingsRecord before =
      Apply({"FIRSTCODE = 74", "HEADER =    List", "COMMENT = no description", "FIRSTCODE = 80"});
  // Had the first FIRSTCODE, 74, been used, the header would be 76 characters long instead of 82.
  // The extra blanks before "List" are dropped as well.
  EXPECT_EQ(before.Header, s.Header);
  EXPECT_EQ(before.Comment, s.Comment);

  EXPECT_EQ(Apply({"FIRSTCODE = 78", "HEADER = Files of the week"}).Header,
            "Files of the week" + Blanks(62) + ".");
  EXPECT_EQ(Apply({"HEADER =     "}).Header, " .");  // padded to FIRSTCODE + 1 = 1
}

TEST(ConfigurationKeys, TextValuesAroundTheEqualsSign) {
  struct Case {
    std::string line;
    std::string header;  // with FIRSTCODE 0: padded to one character, then "."
  } cases[] = {
      {"HEADER=List", "List."},
      {"HEADER =\tList", "List."},
      {"header\t=\t \tList", "List."},
      {"HEADER = Files\tof the week", "Files of the week."},  // a tab inside is a blank
      {"  HEADER = List", "List."},
      {WithNul("HEADER = List"), ""},  // invalid: not found
  };
  // "List" is already longer than the one character asked for, so only the dot is added. A refused
  // line leaves the header wholly empty, without even the dot, so that it still counts as not
  // found.
  for (const Case& c : cases) EXPECT_EQ(Apply({c.line}).Header, c.header) << c.line;
  // With FIRSTCODE 0 the comment's width would be below zero. No blanks are added behind it then,
  // and the text is not cut either.
  EXPECT_EQ(Apply({"COMMENT=\tno description"}).Comment, "  no description");
  EXPECT_EQ(Apply({"UNKNOWNCODE=\tNEW"}).UnknownCode, "NEW");
  EXPECT_EQ(Apply({WithNul("COMMENT = no")}).Comment, "");
  EXPECT_EQ(Apply({"COMMENT = no\x1b[1m"}).Comment, "");  // any control character but a tab
  EXPECT_EQ(Apply({"COMMENT = no\x7f"}).Comment, "");
  // A later valid line wins as ever.
  EXPECT_EQ(Apply({WithNul("FILE = out.lst"), "FILE = out.lst"}).OutputFile, "out.lst");
}

// A configuration written on Linux holds UTF-8: the texts that go into the list
// are turned into its code page as a description is, so the header keeps its
// columns and reads right in the list and in the files made from it. Any other
// text (a DOS configuration's CP437) is taken byte for byte, as ever.
TEST(ConfigurationKeys, Utf8TextValuesInTheListsCodePage) {
  // The accented letter becomes the single byte 0x82. The dash and the smiling face are written in
  // plain characters, the latter as two, so a text's length can change before it is padded.
  EXPECT_EQ(Apply({"HEADER = Fichiers \xe2\x80\x94 caf\xc3\xa9 \xe2\x98\xba"}).Header, "Fichiers - caf\x82 :).");
  // 0xC9 would start a two-byte UTF-8 character, but 0xCD cannot continue one. The text is
  // therefore not UTF-8 and keeps its bytes.
  EXPECT_EQ(Apply({"HEADER = \xc9\xcd\xbb Files \xc8\xcd\xbc"}).Header, "\xc9\xcd\xbb Files \xc8\xcd\xbc.");
  EXPECT_EQ(Apply({"UNKNOWNCODE = N\xc3\x89W"}).UnknownCode, "N\x90W");
  // The literals are split because a hexadecimal escape takes in every hex digit that follows, and
  // the "c" of "crit" is one.
  EXPECT_EQ(Apply({"COMMENT = pas d\xc3\xa9" "crit"}).Comment, "  pas d\x82" "crit");
  // The comment's length is counted in the list's characters: 40 accented
  // letters (80 bytes) fit FIRSTCODE 74.
  std::string accented;
  for (int i = 0; i < 40; ++i) accented += "\xc3\xa9";
  SettingsRecord s = Apply({"FIRSTCODE = 74", "COMMENT = " + accented});
  // The width is 74 - 32 = 42, which two blanks and 40 letters fill exactly. Counted as 80 bytes,
  // the text would be far over it.
  EXPECT_EQ(s.Comment, "  " + std::string(40, '\x82'));
  EXPECT_EQ(s.Comment.size(), 42u);
}

TEST(ConfigurationKeys, ShortValueKeys) {
  struct Case {
    std::string line;
    std::string SettingsRecord::*field;
    const char* value;
  } cases[] = {
      {"UNKNOWNCODE = NEW", &SettingsRecord::UnknownCode, "NEW"},
      {"UNKNOWNCODE = X", &SettingsRecord::UnknownCode, "X  "},
      {"UNKNOWNCODE = ABCDEF", &SettingsRecord::UnknownCode, "ABC"},
      {"UNKNOWNCODE =", &SettingsRecord::UnknownCode, "   "},
      {"FILE = D:\\BBS\\FILES.LST", &SettingsRecord::OutputFile, "D:\\BBS\\FILES.LST"},
      {"FILE = my files .lst", &SettingsRecord::OutputFile, "myfiles.lst"},
      {"DIR = /srv/files GAM", &SettingsRecord::OutputFile, ""},
      {"dir = /srv/file", &SettingsRecord::OutputFile, ""},
      {"SORT = DN", &SettingsRecord::SortMode, "DN"},
      {"SORT = D N", &SettingsRecord::SortMode, "DN"},
      {"SORT =  DN x", &SettingsRecord::SortMode, "DN"},  // cut to 3 before the blanks go
      {"SORT=\tN", &SettingsRecord::SortMode, "N"},
      {"FILE=\tout.lst\t", &SettingsRecord::OutputFile, "out.lst"},
      {WithNul("FILE = out.lst"), &SettingsRecord::OutputFile, ""},  // never a shorter name
      {"PROFILE = x", &SettingsRecord::OutputFile, ""},
      {"SORT = ND", &SettingsRecord::SortMode, "ND"},
      {";SORT = N", &SettingsRecord::SortMode, ""},
  };
  // The unknown code is always three characters here: "X" is filled up and "ABCDEF" is cut. File
  // names lose their inner blanks too. For SORT the order of steps shows: "DN x" is cut to "DN "
  // and then loses its blank, whereas dropping blanks first would give "DNx".
  for (const Case& c : cases) EXPECT_EQ(Apply({c.line}).*(c.field), c.value) << c.line;
}

TEST(ConfigurationKeys, OneCharacterKeys) {
  struct Case {
    const char* line;
    char SettingsRecord::*field;
    char value;
  } cases[] = {
      {"DATE = E", &SettingsRecord::DateForm, 'E'},
      {"DATE = English", &SettingsRecord::DateForm, 'E'},
      {"DATE = e", &SettingsRecord::DateForm, 'e'},
      {"DATE =", &SettingsRecord::DateForm, 0},
      {"FORCEDATE = Yes", &SettingsRecord::ForceDate, 'Y'},
      {"FORCEDATE = Y", &SettingsRecord::DateForm, 0},  // not taken by DATE
      {"FORCEDATE =", &SettingsRecord::ForceDate, 0},
      {" FORCEDATE = Y", &SettingsRecord::ForceDate, 'Y'},  // indented
      {" FORCEDATE = Y", &SettingsRecord::DateForm, 0},
      {"DATE=F", &SettingsRecord::DateForm, 'F'},
      {"\tdate\t=\tE", &SettingsRecord::DateForm, 'E'},
      {"SCANEXT=\tY", &SettingsRecord::ScanExt, 'Y'},
      {"ADD_REAL_DATE = N", &SettingsRecord::AddRealDate, 'N'},
      {"ADD_REAL_DATE = N", &SettingsRecord::DateForm, 0},
      {"SCANEXT = N", &SettingsRecord::ScanExt, 'N'},
      {"LZHEXE = Y", &SettingsRecord::LzhExe, 'Y'},
      {"lzhexe = y", &SettingsRecord::LzhExe, 'y'},
  };
  // Only the first character of the value is kept, in the case it was written, so that validation
  // can refuse a small letter. No value leaves 0. Several lines are checked against DATE as well,
  // since FORCEDATE and ADD_REAL_DATE end in that word.
  for (const Case& c : cases) EXPECT_EQ(Apply({c.line}).*(c.field), c.value) << c.line;
}

TEST(ConfigurationKeys, AKeyIsTheFirstWordOfItsLine) {
  SettingsRecord header = Apply({"HEADER = FILE LIST"});
  EXPECT_EQ(header.Header, "FILE LIST.");
  // A search for "FILE" anywhere in the line would have taken "LIST" from the header as a file
  // name.
  EXPECT_EQ(header.OutputFile, "");
  // Paths and texts that hold a key's name set nothing of that key.
  SettingsRecord s = Apply({"DIR = /srv/UPDATES UPD", "DIR = /srv/headers HDR", "FILE = /srv/update.lst",
                            "COMMENT = no file header", "UNKNOWNCODE = DATE"});
  EXPECT_EQ(s.DateForm, 0);
  EXPECT_EQ(s.Header, "");
  EXPECT_EQ(s.OutputFile, "/srv/update.lst");
  EXPECT_EQ(s.Comment, "  no file header");
  // The value "DATE" is cut to three characters like any other code, and it sets no date form.
  EXPECT_EQ(s.UnknownCode, "DAT");
}

SettingsRecord Valid() {
  // The base for the validation tests: it meets every rule, so a test that changes one value can
  // be sure which rule its result comes from. Optional keys are left out, which also makes it the
  // record for checking their defaults.
  return Apply({"FIRSTCODE = 78", "HEADER = H", "UNKNOWNCODE = ???", "COMMENT = no description", "DATE = E",
                "FILE = OUT.LST", "SORT = DN", "FORCEDATE = N", "ADD_REAL_DATE = N", "SCANEXT = Y",
                "LZHEXE = N"});
}

TEST(ConfigurationValidation, RulesInOrder) {
  EXPECT_EQ(FirstFailedRule(Valid()), 0);
  // An empty record breaks many rules at once, and the lowest number is the one reported.
  EXPECT_EQ(FirstFailedRule(SettingsRecord()), 1);

  struct Case {
    std::vector<std::string> lines;
    int rule;
  } cases[] = {
      {{"FIRSTCODE = 73"}, 1},
      {{"FIRSTCODE = 81"}, 1},
      {{"COMMENT = " + std::string(45, 'x')}, 4},  // 78 - 34 = 44 characters at most
      {{"DATE = e"}, 5},
      {{"SORT = ND"}, 7},
      {{"SORT = d"}, 7},
      {{"FORCEDATE = y"}, 8},
      {{"ADD_REAL_DATE ="}, 9},
      {{"SCANEXT = X"}, 10},
      {{"LZHEXE = n"}, 11},
  };
  for (const Case& c : cases) {
    SettingsRecord s = Valid();
    // The line goes on top of a valid record and replaces the good value, so the other rules still
    // hold and only the intended one can fail.
    for (const std::string& line : c.lines) ApplyConfigurationLine(line, s);
    EXPECT_EQ(FirstFailedRule(s), c.rule) << c.lines[0];
  }
  SettingsRecord fits = Valid();
  // 44 characters are exactly the limit for FIRSTCODE 78 and pass, where the 45 in the table fail.
  ApplyConfigurationLine("COMMENT = " + std::string(44, 'x'), fits);
  EXPECT_EQ(FirstFailedRule(fits), 0);

  // Missing keys fail in the order of the rules.
  std::vector<std::string> all = {"FIRSTCODE = 78",    "HEADER = H",  "UNKNOWNCODE = ???", "COMMENT = c",
                                  "DATE = E",          "FILE = O",    "SORT = D",          "FORCEDATE = N",
                                  "ADD_REAL_DATE = N", "SCANEXT = Y", "LZHEXE = N"};
  for (std::size_t missing = 0; missing < all.size(); ++missing) {
    // Takes the first lines only, so the first absent key is the one at this index. With five
    // lines FILE is the first one lacking, and rule 6 is expected. This works only while the list
    // above stands in the order of the rules, with one key for each.
    std::vector<std::string> lines(all.begin(), all.begin() + missing);
    EXPECT_EQ(FirstFailedRule(Apply(lines)), static_cast<int>(missing) + 1);
  }
}

TEST(ConfigurationValidation, OptionalOutputs) {
  const SettingsRecord none = Valid();
  // An empty name means that this output is not wanted, so it breaks no rule.
  EXPECT_EQ(none.Utf8File, "");
  EXPECT_EQ(none.NewDays, 0);

  SettingsRecord all = Valid();
  for (const char* line : {"utf8file = /srv/www/files.txt", "HTMLFILE=/srv/www/files.html", "JsonFile\t= files.json",
                           "NEWDAYS = 7", "NEWFILE = NEW.LST"})
    ApplyConfigurationLine(line, all);
  EXPECT_EQ(FirstFailedRule(all), 0);
  EXPECT_EQ(all.Utf8File, "/srv/www/files.txt");
  EXPECT_EQ(all.HtmlFile, "/srv/www/files.html");
  EXPECT_EQ(all.JsonFile, "files.json");
  EXPECT_EQ(all.NewFile, "NEW.LST");
  EXPECT_EQ(all.NewDays, 7);

  struct Case {
    std::vector<std::string> lines;
    int rule;
  } cases[] = {
      {{"UTF8FILE = a\x1b.txt"}, 16},
      {{"HTMLFILE = a\x01.html"}, 17},
      {{"JSONFILE = a\x7f.json"}, 18},
      {{"NEWFILE = NEW.LST"}, 19},  // NEWFILE needs NEWDAYS
      {{"NEWDAYS = 0", "NEWFILE = NEW.LST"}, 19},
      {{"NEWDAYS = 36501", "NEWFILE = NEW.LST"}, 19},
      {{"NEWDAYS = seven", "NEWFILE = NEW.LST"}, 19},
      {{"NEWDAYS = -3", "NEWFILE = NEW.LST"}, 19},
      {{"NEWDAYS = 7"}, 20},  // and NEWDAYS NEWFILE
      {{"NEWDAYS = 7", "NEWFILE = a\x1b"}, 20},
      {{"NEWDAYS = 36500", "NEWFILE = NEW.LST"}, 0},
      {{"UTF8FILE ="}, 0},  // empty: not written
  };
  for (const Case& c : cases) {
    SettingsRecord s = Valid();
    for (const std::string& line : c.lines) ApplyConfigurationLine(line, s);
    // NEWDAYS and NEWFILE are valid only together: rule 19 speaks for the days and rule 20 for the
    // file. The days must be from 1 to 36500, so 36500 passes and 36501 fails. A value outside the
    // range or not a number is treated like no NEWDAYS at all. A control character in an output
    // name fails that output's own rule.
    EXPECT_EQ(FirstFailedRule(s), c.rule) << c.lines[0];
  }
  EXPECT_STREQ(settings::ValidationMessage(19), "line \"NewDays\" not found or value is invalid - program halted!");
  EXPECT_STREQ(settings::ValidationMessage(21), "");
}

TEST(ConfigurationValidation, OptionalKeys) {
  // Absent they count as N; present they must be Y or N, like the other keys.
  const SettingsRecord absent = Valid();
  EXPECT_EQ(absent.AllTypes, 0);
  EXPECT_EQ(absent.MoreDesc, 0);
  struct Case {
    std::string line;
    int rule;
  } cases[] = {
      {"ALLTYPES = Y", 0},  {"ALLTYPES=N", 0},  {"alltypes = Y", 0}, {"ALLTYPES = y", 12},
      {"ALLTYPES =", 12},   {"ALLTYPES = X", 12}, {WithNul("ALLTYPES = Y"), 12},
      {"MOREDESC = Y", 0},  {"MOREDESC = N", 0}, {"MOREDESC =", 13}, {"MOREDESC = 1", 13},
      {"CACHE = N", 0},     {"cache=Y", 0},      {"CACHE = n", 15},  {"CACHE =", 15},
      {WithNul("CACHE = N"), 15},
  };
  for (const Case& c : cases) {
    SettingsRecord s = Valid();
    ApplyConfigurationLine(c.line, s);
    // Validation is given only the record, so an empty or refused value has to leave something
    // there other than the 0 of an absent key. Otherwise "ALLTYPES =" would pass as if the line
    // were not there. A line with a NUL fails in the same way, although a valid "Y" stands before
    // it.
    EXPECT_EQ(FirstFailedRule(s), c.rule) << c.line;
  }
  SettingsRecord both = Valid();
  ApplyConfigurationLine("ALLTYPES = Y", both);
  ApplyConfigurationLine("MOREDESC = Y", both);
  EXPECT_EQ(both.AllTypes, 'Y');
  EXPECT_EQ(both.MoreDesc, 'Y');
  EXPECT_STREQ(settings::ValidationMessage(12), "line \"AllTypes\" value is invalid - program halted!");
  EXPECT_STREQ(settings::ValidationMessage(13), "line \"MoreDesc\" value is invalid - program halted!");
  // CACHE is on while absent: only N turns it off.
  EXPECT_EQ(absent.Cache, 0);
  EXPECT_STREQ(settings::ValidationMessage(15), "line \"Cache\" value is invalid - program halted!");
}

// The default is already in a new record, so 0 can only come from a bad line.
TEST(ConfigurationValidation, MaxFiles) {
  // Optional: absent it is 5000; present it is a whole number from 1 to 1 000 000.
  EXPECT_EQ(Valid().MaxFiles, 5000);
  struct Case {
    std::string line;
    int value;
  } cases[] = {
      {"MAXFILES = 3", 3},           {"maxfiles=100000", 100000}, {"MAXFILES = 1 000 000", 1000000},
      {"MAXFILES = 1", 1},           {"MAXFILES = $10", 16},      {"MAXFILES = 0", 0},
      {"MAXFILES = 1000001", 0},     {"MAXFILES = -5", 0},        {"MAXFILES =", 0},
      {"MAXFILES = 5k", 0},          {WithNul("MAXFILES = 3"), 0}, {"MAXFILES = 99999999999", 0},
  };
  for (const Case& c : cases) {
    SettingsRecord s = Valid();
    ApplyConfigurationLine(c.line, s);
    // Blanks between the digits are dropped, so "1 000 000" is the upper limit itself, and $10 is
    // 16. 99999999999 does not fit 32 bits and must give 0, not some wrapped number that might
    // look valid.
    EXPECT_EQ(s.MaxFiles, c.value) << c.line;
    // Every refused value is stored as 0, and that 0 is what breaks rule 14.
    EXPECT_EQ(FirstFailedRule(s), c.value ? 0 : 14) << c.line;
  }
  EXPECT_STREQ(settings::ValidationMessage(14), "line \"MaxFiles\" value is invalid - program halted!");
}

TEST(ConfigurationValidation, Messages) {
  EXPECT_STREQ(settings::ValidationMessage(1), "line \"FirsCode\" not found or value is invalid - program halted!");
  EXPECT_STREQ(settings::ValidationMessage(9),
               "line \"Add_Real_Date\" not found or value is invalid - program halted!");
  // A required key's message also says "not found", since its absence is an error. The messages of
  // rules 12 to 15 speak of the value alone, because those keys may be left out.
  EXPECT_STREQ(settings::ValidationMessage(11), "line \"LzhExe\" not found or value is invalid - program halted!");
}

}  // namespace
