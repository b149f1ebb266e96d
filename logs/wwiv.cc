#include "logs/wwiv.h"

namespace {

// A byte '0' to '9', for any char (the C library's isdigit is undefined
// for a negative one, as a byte above 127 is).
bool decimaldigit(char c) { return c >= '0' && c <= '9'; }

// " #12 09:14:02 01/06/2025" at text[at...]: the user number, the time and
// the date after a name. Returns false when the text there is not so.
bool readlogontail(std::string_view text, std::size_t at, logday& day, int& hour, int& minute) {
  std::size_t position = at + 2;
  std::size_t digits = position;
  while (position < text.size() && decimaldigit(text[position])) ++position;
  if (position == digits || position >= text.size() || text[position] != ' ') return false;
  std::string_view rest = text.substr(position + 1);
  if (rest.size() < 19 || rest[2] != ':' || rest[5] != ':' || rest[8] != ' ' || rest[11] != '/' ||
      rest[14] != '/' || (rest.size() > 19 && rest[19] != ' '))
    return false;
  hour = digitsvalue(rest.substr(0, 2), 2);
  minute = digitsvalue(rest.substr(3, 2), 2);
  int second = digitsvalue(rest.substr(6, 2), 2);
  day = {digitsvalue(rest.substr(15, 4), 4), digitsvalue(rest.substr(9, 2), 2),
         digitsvalue(rest.substr(12, 2), 2)};
  return hour >= 0 && second >= 0 && minute >= 0;
}

// "4711: Joe Caller #12 09:14:02 01/06/2025   TELNET - 1 (1)". A name may
// hold blanks and '#': the first " #" that the number, time and date follow
// ends it.
lineresult readlogon(wwivsession& session, std::string_view line, std::size_t colon) {
  session = {};
  std::string_view text = line.substr(colon + 2);
  for (std::size_t at = text.find(" #"); at != std::string_view::npos; at = text.find(" #", at + 1)) {
    logday day;
    int hour = 0, minute = 0;
    if (!readlogontail(text, at, day, hour, minute)) continue;
    if (!realday(day.year, day.month, day.day) || hour > 23 || minute > 59)
      return unreadable("a logon line whose date is no date");
    std::string_view name = trimmed(text.substr(0, at));
    if (name.empty()) return unreadable("a logon line without its user");
    session.loggedon = true;
    session.when = makestamp(day, hour, minute);
    session.user.assign(name);
    return {};
  }
  return unreadable("a logon line of no known shape");
}

// The name in quotes at the start of text ('NAME' or "NAME"), and where the
// text goes on after the closing quote.
bool quotedname(std::string_view text, std::string_view& name, std::size_t& after) {
  if (text.empty() || (text[0] != '\'' && text[0] != '"')) return false;
  std::size_t close = text.find(text[0], 1);
  if (close == std::string_view::npos) return false;
  name = text.substr(1, close - 1);
  after = close + 1;
  return true;
}

lineresult transferof(wwivsession& session, char tag, std::string_view name) {
  name = trimmed(unpadded(name, session.room));
  if (name.empty()) return unreadable("a transfer line without its file name");
  if (!session.loggedon) return unreadable("a transfer without a logon before it");
  return transferred({tag, session.when, session.user, name});
}

}  // namespace

lineresult readwwivline(wwivsession& session, std::string_view line) {
  if (line.empty()) {
    session = {};
    return {};
  }
  if (decimaldigit(line[0])) {
    std::size_t colon = 0;
    while (colon < line.size() && decimaldigit(line[colon])) ++colon;
    if (line.substr(colon, 2) == ": ") return readlogon(session, line, colon);
    return {};
  }
  if (line[0] != ' ') return {};
  std::string_view text = line;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  constexpr std::string_view downloaded = "Downloaded ";
  constexpr std::string_view uploaded = "+ ";
  std::string_view name;
  std::size_t after = 0;
  if (text.starts_with(downloaded)) {
    if (!quotedname(text.substr(downloaded.size()), name, after))
      return unreadable("a download line without its file name in quotes");
    return transferof(session, 'D', name);
  }
  if (text.starts_with(uploaded) && text.size() > 2 && (text[2] == '\'' || text[2] == '"')) {
    std::string_view rest = text.substr(uploaded.size());
    if (!quotedname(rest, name, after) || !rest.substr(after).starts_with(" uploaded on "))
      return unreadable("an upload line of no known shape");
    return transferof(session, 'U', name);
  }
  return {};
}
