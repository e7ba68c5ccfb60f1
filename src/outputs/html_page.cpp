/*
 * Builds the page as text and hands it to the sink in pieces: the head and area links together
 * with the opening of the first section, then one article at a time, then the footer. ByArea
 * groups the entries first, and a group's place counted from 1 makes both its link and its section
 * id, so the two loops must walk the same groups. Names, area codes, descriptions, the header and
 * the total line pass through Text, which converts from CP437 and then escapes.
 */
#include "outputs/html_page.h"

#include <map>

#include "outputs/listed_text.h"
#include "platform/cp437_table.h"

namespace outputs {

namespace {
// Long names and words wrap anywhere, so that no line is wider than a phone's
// screen; the text keeps to a readable width on a wide one.
constexpr const char* kPageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
    "<link rel=\"icon\" href=\"data:,\">\n"
    "<style>\n"
    "body{margin:0 auto;max-width:48rem;padding:0 .75rem;font-family:sans-serif;line-height:1.4;"
    "overflow-wrap:anywhere;word-break:break-word}\n"
    "nav ul{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:.25rem 1rem}\n"
    "h2{font-size:1.2rem;border-bottom:1px solid #888;margin-top:1.5rem}\n"
    "article{margin:0 0 1rem}\n"
    ".name{font-family:monospace;font-size:1rem;margin:0}\n"
    ".facts{font-family:monospace;margin:0;color:#555}\n"
    ".description{margin:.2rem 0 0}\n"
    ".comment{font-style:italic}\n"
    "footer{border-top:1px solid #888;margin:1.5rem 0;padding-top:.5rem}\n"
    "</style>\n";
constexpr const char* kPageEnd = "</body>\n</html>\n";
constexpr const char* kBytes = " bytes";
constexpr const char* kAreas = "Areas";
constexpr const char* kMade = "Made ";
constexpr const char* kAreaId = "area-";

std::string Text(const std::string& cp437) { return HtmlEscaped(platform::Cp437ToUtf8(cp437)); }

// The entries by area code, each group in the list's order, the groups in the
// order their codes first come in the list.
std::vector<std::vector<const state::ListedEntry*>> ByArea(const std::vector<const state::ListedEntry*>& entries) {
  // Maps a code to its index in groups; the map's own sorting does not affect the order of the
  // result.
  std::map<std::string, std::size_t> groupOf;
  std::vector<std::vector<const state::ListedEntry*>> groups;
  for (const state::ListedEntry* entry : entries) {
    // emplace leaves a known code alone, so the offered index counts only for a new one. For the
    // codes B, A, B the indexes are 0, 1 and 0, giving B with two entries and then A with one.
    const auto known = groupOf.emplace(entry->AreaCode, groups.size());
    // A group is made only when an entry is about to go into it, so none is empty and
    // WriteHtmlPage can call front() on each.
    if (known.second) groups.emplace_back();
    groups[known.first->second].push_back(entry);
  }
  return groups;
}

std::string EntryArticle(const state::ListedEntry& entry) {
  const std::string date = IsoDate(entry.Time);
  // Adds the class that the style sheet sets in italics.
  const bool comment = entry.Source == state::DescriptionSource::Comment;
  return "<article>\n<h3 class=\"name\">" + Text(entry.Name) + "</h3>\n<p class=\"facts\"><span class=\"size\">" +
         std::to_string(entry.Size) + kBytes + "</span>, <time datetime=\"" + date + "\">" + date +
         "</time></p>\n<p class=\"description" + (comment ? " comment" : "") + "\">" + Text(entry.Description) +
         "</p>\n</article>\n";
}
}  // namespace

// Working byte by byte is right for UTF-8, since the bytes of a multi-byte character are all 0x80
// or above and never match the five ASCII ones. Each source byte is read once, so the ampersand of
// an added reference is not escaped again.
std::string HtmlEscaped(const std::string& utf8) {
  std::string escaped;
  escaped.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

void WriteHtmlPage(const std::vector<const state::ListedEntry*>& entries, const RunSummary& summary,
                   const TextSink& write) {
  const std::string title = Text(summary.Header);
  std::string page = kPageStart;
  page += "<title>" + title + "</title>\n</head>\n<body>\n<header>\n<h1>" + title + "</h1>\n";
  const std::vector<std::vector<const state::ListedEntry*>> areas = ByArea(entries);
  page += "<nav aria-label=\"" + std::string(kAreas) + "\"><ul>\n";
  // The ids use numbers instead of the codes, so blanks or quotes in a code cannot break a link.
  for (std::size_t i = 0; i < areas.size(); ++i)
    page += "<li><a href=\"#" + std::string(kAreaId) + std::to_string(i + 1) + "\">" +
            Text(areas[i].front()->AreaCode) + "</a></li>\n";
  page += "</ul></nav>\n</header>\n<main>\n";
  for (std::size_t i = 0; i < areas.size(); ++i) {
    page += "<section id=\"" + std::string(kAreaId) + std::to_string(i + 1) + "\">\n<h2>" +
            Text(areas[i].front()->AreaCode) + "</h2>\n";
    // The first call carries the head and the navigation as well; each later one begins with the
    // end of the section before.
    write(page);
    page.clear();
    for (const state::ListedEntry* entry : areas[i]) write(EntryArticle(*entry));
    page += "</section>\n";
  }
  // The footer cuts this text by position: in "2026-12-25T23:30:00+01:00" ten characters from 0
  // give the date and five from 11 give "23:30". A change to the layout of IsoDateTime has to be
  // followed there.
  const std::string started = IsoDateTime(summary.Started);
  page += "</main>\n<footer>\n<p class=\"total\">" + Text(TotalLine(entries)) + "</p>\n<p>" + kMade +
          "<time datetime=\"" + started + "\">" + started.substr(0, 10) + " " + started.substr(11, 5) +
          "</time></p>\n</footer>\n";
  // With no entries no section is written, and the whole page goes out in this one call.
  write(page + kPageEnd);
}

}  // namespace outputs
