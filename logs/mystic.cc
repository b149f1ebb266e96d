#include "logs/mystic.h"

namespace {

// The stamp at the start of line, and the text after it and its blank.
// dated is false when the line has a stamp's shape but its date or time is
// none; the text is still given. False when the line has no stamp at all.
bool readstamp(std::string_view line, bool& dated, stamp& when, std::string_view& text) {
  logday day;
  std::string_view clock;
  if (line.size() >= 18 && line[3] == ' ' && line[6] == ' ' && line[11] == ' ' &&
      line[14] == ':' && line[17] == ' ') {
    // "Jan 06 2013 09:14"
    day = {digitsvalue(line.substr(7, 4), 4), monthnamed(line.substr(0, 3)),
           digitsvalue(line.substr(4, 2), 2)};
    clock = line.substr(12, 5);
    text = line.substr(18);
  } else if (line.size() >= 15 && line[2] == '/' && line[5] == '/' && line[8] == ' ' &&
             line[11] == ':' && line[14] == ' ') {
    // "01/06/13 09:14"
    int year = digitsvalue(line.substr(6, 2), 2);
    day = {year < 0 ? -1 : fullyear(year), digitsvalue(line.substr(0, 2), 2),
           digitsvalue(line.substr(3, 2), 2)};
    clock = line.substr(9, 5);
    text = line.substr(15);
  } else {
    return false;
  }
  int hour = digitsvalue(clock.substr(0, 2), 2);
  int minute = digitsvalue(clock.substr(3, 2), 2);
  dated = realday(day.year, day.month, day.day) && hour >= 0 && hour <= 23 && minute >= 0 &&
          minute <= 59;
  if (dated) when = makestamp(day, hour, minute);
  return true;
}

bool alldashes(std::string_view line) {
  if (line.size() < 10) return false;
  for (char c : line)
    if (c != '-') return false;
  return true;
}

lineresult transferof(const mysticsession& session, bool dated, stamp when, char tag,
                      std::string_view name) {
  if (name.empty()) return unreadable("a transfer line without its file name");
  if (!dated) return unreadable("a transfer whose date is no date");
  if (session.user.empty()) return unreadable("a transfer without a logon before it");
  return transferred({tag, when, session.user, name});
}

}  // namespace

lineresult readmysticline(mysticsession& session, std::string_view line) {
  if (alldashes(line)) {
    session.user.clear();
    return {};
  }
  bool dated = false;
  stamp when = 0;
  std::string_view text;
  if (!readstamp(line, dated, when, text)) return {};
  constexpr std::string_view loggedin = " logged in";
  constexpr std::string_view created = "Created Account: ";
  if (text.ends_with(loggedin) && text.size() > loggedin.size()) {
    session.user.assign(trimmed(text.substr(0, text.size() - loggedin.size())));
    return {};
  }
  if (text.starts_with(created)) {
    session.user.assign(trimmed(text.substr(created.size())));
    return {};
  }
  constexpr std::string_view downloaded = "Downloaded: ";
  constexpr std::string_view batch = "Download: ";
  constexpr std::string_view member = "Download from ";
  constexpr std::string_view uploaded = "Uploaded: ";
  if (text.starts_with(downloaded))
    return transferof(session, dated, when, 'D', trimmed(text.substr(downloaded.size())));
  if (text.starts_with(batch)) {
    std::string_view name = text.substr(batch.size());
    if (name.ends_with(" FAILED")) return {};
    return transferof(session, dated, when, 'D', trimmed(name));
  }
  if (text.starts_with(member)) {
    std::string_view rest = text.substr(member.size());
    std::size_t colon = rest.find(": ");
    if (colon == std::string_view::npos)
      return unreadable("an archive download without its member");
    return transferof(session, dated, when, 'D', trimmed(rest.substr(colon + 2)));
  }
  if (text.starts_with(uploaded)) {
    std::string_view rest = text.substr(uploaded.size());
    bool twice = false;
    std::size_t to = findonce(rest, " to ", twice);
    if (to == std::string_view::npos) return unreadable("an upload line without its area");
    if (twice) return unreadable(indoubt);
    return transferof(session, dated, when, 'U', trimmed(rest.substr(0, to)));
  }
  return {};
}
