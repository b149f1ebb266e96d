#include "logs/synchronet.h"

#include <array>

namespace {

// The first words of text between blanks, as many as found fit; returns
// how many there are.
template <std::size_t most>
std::size_t words(std::string_view text, std::array<std::string_view, most>& found) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < text.size() && count < most) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t start = at;
    while (at < text.size() && text[at] != ' ') ++at;
    if (at > start) found[count++] = text.substr(start, at - start);
  }
  return count;
}

// "09:14a": hh:mm and a or p, as 24-hour hour and minute.
bool readclock(std::string_view text, int& hour, int& minute) {
  if (text.size() != 6 || text[2] != ':' || (text[5] != 'a' && text[5] != 'p')) return false;
  hour = digitsvalue(text.substr(0, 2), 2);
  minute = digitsvalue(text.substr(3, 2), 2);
  if (hour < 1 || hour > 12 || minute < 0 || minute > 59) return false;
  hour = hour % 12 + (text[5] == 'p' ? 12 : 0);
  return true;
}

// The header: "@  09:14a  Mon Jan 06 2025   Node   1".
lineresult readheader(synchronetsession& session, std::string_view text) {
  session.dated = false;
  session.user.clear();
  std::array<std::string_view, 5> parts;
  int hour = 0, minute = 0;
  if (words(text, parts) < 5 || !readclock(parts[0], hour, minute))
    return unreadable("a session header without its time");
  logday day{digitsvalue(parts[4], 4), monthnamed(parts[2]), digitsvalue(parts[3], 2)};
  if (parts[4].size() != 4 || !realday(day.year, day.month, day.day))
    return unreadable("a session header whose date is no date");
  session.dated = true;
  session.known = true;
  session.when = makestamp(day, hour, minute);
  return {};
}

// The logon: "++ (0012)  Joe Caller                 Logon 4711 - 1", the
// alias padded to 25, "Fast-Logon" for a quick one. An alias may hold
// blanks, even the word "Logon": the last " Logon " or " Fast-Logon " ends it.
// A network node's account writes another text in place of "Logon N - N"
// ("QWK Network Connection"): the alias is then the field of 25 after the
// user number and its two blanks.
lineresult readlogon(synchronetsession& session, std::string_view text) {
  session.user.clear();
  std::size_t close = text.find(')');
  if (text.empty() || text[0] != '(' || close == std::string_view::npos ||
      digitsvalue(text.substr(1, close - 1), 9) < 0)
    return unreadable("a logon line without its user number");
  std::string_view rest = text.substr(close + 1);
  std::size_t logon = rest.rfind(" Logon ");
  std::size_t fast = rest.rfind(" Fast-Logon ");
  std::size_t end = logon;
  if (fast != std::string_view::npos && (end == std::string_view::npos || fast > end)) end = fast;
  constexpr std::size_t aliasfield = 2 + 25;
  if (end == std::string_view::npos) {
    if (rest.size() <= aliasfield + 1 || !rest.starts_with("  ") || rest[aliasfield] != ' ')
      return unreadable("a logon line without \"Logon\"");
    end = aliasfield;
  }
  std::string_view alias = trimmed(rest.substr(0, end));
  if (alias.empty()) return unreadable("a logon line without its alias");
  session.known = true;
  session.user.assign(alias);
  return {};
}

// Where " (N bytes)" + after stands in text, N digits and commas; npos
// when nowhere, and twice is taken as nowhere (which one ends the name?).
// It looks for the rare '(' rather than the blank before it.
std::size_t bytecount(std::string_view text, std::string_view after, bool& twice) {
  std::size_t found = std::string_view::npos;
  twice = false;
  constexpr std::string_view ending = " bytes)";
  for (std::size_t open = text.find('('); open != std::string_view::npos;
       open = text.find('(', open + 1)) {
    if (open == 0 || text[open - 1] != ' ') continue;
    std::size_t digits = open + 1;
    std::size_t stop = digits;
    while (stop < text.size() && ((text[stop] >= '0' && text[stop] <= '9') || text[stop] == ','))
      ++stop;
    if (stop == digits || text.substr(stop, ending.size()) != ending ||
        text.substr(stop + ending.size(), after.size()) != after)
      continue;
    if (found != std::string_view::npos) twice = true;
    found = open - 1;
  }
  return found;
}

// "downloaded NAME (N bytes) from LIB DIR" (3.20 on), "downloaded NAME from
// LIB DIR" (before; the name padded 8.3 before 2021), with "uploaded" and
// "to" for an upload.
lineresult readfilepart(synchronetsession& session, char tag, std::string_view text) {
  std::string_view link = tag == 'D' ? " from " : " to ";
  bool twice = false;
  std::size_t end = bytecount(text, link, twice);
  if (twice) return unreadable(indoubt);
  std::string_view name;
  if (end != std::string_view::npos) {
    name = text.substr(0, end);
  } else {
    std::size_t at = findonce(text, link, twice);
    if (at == std::string_view::npos) return unreadable("a transfer line without its file name");
    if (twice) return unreadable(indoubt);
    name = unpadded(text.substr(0, at), session.room);
  }
  name = trimmed(name);
  if (name.empty()) return unreadable("a transfer line without its file name");
  if (!session.dated) return unreadable("a transfer without a session header before it");
  if (session.user.empty()) return unreadable("a transfer without a logon before it");
  return transferred({tag, session.when, session.user, name});
}

// "downloaded ...", or "ALIAS downloaded ..." (3.16 and before); a QWK
// message packet ("downloaded QWK packet", older "ALIAS downloaded QWK
// packet"; "Uploaded REP packet") is no file.
lineresult readtransfer(synchronetsession& session, char tag, std::string_view text) {
  // Their last letter first: most lines end otherwise.
  if (!text.empty() && text.back() == 't' &&
      (tag == 'D' ? text.ends_with("downloaded QWK packet") : text == "Uploaded REP packet"))
    return {};
  std::string_view spaced = tag == 'D' ? " downloaded " : " uploaded ";
  std::string_view verb = spaced.substr(1);
  if (text.starts_with(verb)) return readfilepart(session, tag, text.substr(verb.size()));
  if (!session.user.empty() && text.starts_with(session.user) &&
      text.substr(session.user.size()).starts_with(spaced))
    return readfilepart(session, tag, text.substr(session.user.size() + spaced.size()));
  bool twice = false;
  std::size_t at = findonce(text, spaced, twice);
  if (at == std::string_view::npos) return unreadable("a transfer line of no known shape");
  if (twice) return unreadable(indoubt);
  return readfilepart(session, tag, text.substr(at + spaced.size()));
}

}  // namespace

lineresult readsynchronetline(synchronetsession& session, std::string_view line) {
  if (line.size() >= 3 && line[2] == ' ') {
    std::string_view code = line.substr(0, 2);
    std::string_view text = line.substr(3);
    if (code == "@ ") return readheader(session, text);
    if (code == "++") return readlogon(session, text);
    if (code == "D-" || code == "U+") {
      session.known = true;
      return readtransfer(session, code[0], text);
    }
    // A protocol's echo, a connection, a logoff, a failed try, a file
    // removed: no transfer.
    if (code == "  " || code == "@+" || code == "@-" || code == "D!" || code == "U!" ||
        code == "U-")
      return {};
  }
  return speaksoftransfer(line) ? unreadable(unknowntransfer) : lineresult{};
}
