#include "logs/mystic.h"

namespace {

// The day of a stamp's date part, whose text is date: the one read last
// again, or counted out anew.
bool dayofdate(mysticsession& session, std::string_view date, const logday& day, stamp& start) {
  if (date.size() != session.datelength ||
      std::string_view(session.datetext, session.datelength) != date) {
    date.copy(session.datetext, sizeof session.datetext);
    session.datelength = date.size();
    session.datereal = realday(day.year, day.month, day.day);
    if (session.datereal) session.day = makestamp(day, 0, 0);
  }
  start = session.day;
  return session.datereal;
}

// The stamp at the start of line, and the text after it and its blank.
// dated is false when the line has a stamp's shape but its date or time is
// none; the text is still given; newest says it is 1.12's. False when the
// line has no stamp at all.
bool readstamp(mysticsession& session, std::string_view line, bool& dated, stamp& when,
               std::string_view& text, bool& newest) {
  std::string_view date;
  std::string_view clock;
  int second = 0;
  int shape = 0;
  if (line.size() >= 18 && line[3] == ' ' && line[6] == ' ' && line[11] == ' ' &&
      line[14] == ':' && line[17] == ' ') {
    shape = 1;  // "Jan 06 2013 09:14"
    date = line.substr(0, 11);
    clock = line.substr(12, 5);
    text = line.substr(18);
  } else if (line.size() >= 20 && line[4] == '.' && line[7] == '.' && line[10] == ' ' &&
             line[13] == ':' && line[16] == ':' && line[19] == ' ') {
    // "2025.05.10 20:14:42" (1.12 on): the seconds are no part of a stamp.
    shape = 2;
    newest = true;
    date = line.substr(0, 10);
    clock = line.substr(11, 5);
    second = digitsvalue(line.substr(17, 2), 2);
    text = line.substr(20);
  } else if (line.size() >= 15 && line[2] == '/' && line[5] == '/' && line[8] == ' ' &&
             line[11] == ':' && line[14] == ' ') {
    shape = 3;  // "01/06/13 09:14"
    date = line.substr(0, 8);
    clock = line.substr(9, 5);
    text = line.substr(15);
  } else {
    return false;
  }
  int hour = digitsvalue(clock.substr(0, 2), 2);
  int minute = digitsvalue(clock.substr(3, 2), 2);
  dated = hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
  if (!dated) return true;
  logday day;
  if (date.size() != session.datelength ||
      std::string_view(session.datetext, session.datelength) != date) {
    if (shape == 1) {
      day = {digitsvalue(line.substr(7, 4), 4), monthnamed(line.substr(0, 3)),
             digitsvalue(line.substr(4, 2), 2)};
    } else if (shape == 2) {
      day = {digitsvalue(line.substr(0, 4), 4), digitsvalue(line.substr(5, 2), 2),
             digitsvalue(line.substr(8, 2), 2)};
    } else {
      int year = digitsvalue(line.substr(6, 2), 2);
      day = {year < 0 ? -1 : fullyear(year), digitsvalue(line.substr(0, 2), 2),
             digitsvalue(line.substr(3, 2), 2)};
    }
  }
  stamp start = 0;
  dated = dayofdate(session, date, day, start);
  if (dated) when = start + hour * 60 + minute;
  return true;
}

// A line of 10 dashes or more, alone or (1.12 on) followed by " Node N
// (Mystic ...)".
bool separator(std::string_view line) {
  std::size_t dashes = line.find_first_not_of('-');
  if (dashes == std::string_view::npos) dashes = line.size();
  return dashes >= 10 && (dashes == line.size() || line.substr(dashes).starts_with(" Node "));
}

// A new user's name as 1.12 writes it, "dumi #1": the " #" and the user
// number after it are no part of the name (older versions write the name
// alone, which may end so itself).
std::string_view withoutnumber(std::string_view name) {
  std::size_t hash = name.rfind(" #");
  if (hash == std::string_view::npos || hash + 2 == name.size()) return name;
  for (char c : name.substr(hash + 2))
    if (c < '0' || c > '9') return name;
  return name.substr(0, hash);
}

lineresult transferof(const mysticsession& session, bool dated, stamp when, char tag,
                      std::string_view name) {
  if (name.empty()) return unreadable("a transfer line without its file name");
  if (!dated) return unreadable("a transfer whose date is no date");
  if (session.user.empty()) return unreadable("a transfer without a logon before it");
  return transferred({tag, when, session.user, name});
}

// The transfer shapes, and the failed transfers. Returns false for a line
// of neither.
bool readtransfer(const mysticsession& session, bool dated, stamp when, std::string_view text,
                  lineresult& result) {
  constexpr std::string_view downloaded = "Downloaded: ";
  constexpr std::string_view batch = "Download: ";
  constexpr std::string_view member = "Download from ";
  constexpr std::string_view uploaded = "Uploaded: ";
  result = {};
  if (text.starts_with(downloaded)) {
    result = transferof(session, dated, when, 'D', trimmed(text.substr(downloaded.size())));
  } else if (text.starts_with(batch)) {
    std::string_view name = text.substr(batch.size());
    if (!name.ends_with(" FAILED")) result = transferof(session, dated, when, 'D', trimmed(name));
  } else if (text.starts_with(member)) {
    std::string_view rest = text.substr(member.size());
    std::size_t colon = rest.find(": ");
    result = colon == std::string_view::npos
                 ? unreadable("an archive download without its member")
                 : transferof(session, dated, when, 'D', trimmed(rest.substr(colon + 2)));
  } else if (text.starts_with(uploaded)) {
    std::string_view rest = text.substr(uploaded.size());
    bool twice = false;
    std::size_t to = findonce(rest, " to ", twice);
    if (to == std::string_view::npos) result = unreadable("an upload line without its area");
    else if (twice) result = unreadable(indoubt);
    else result = transferof(session, dated, when, 'U', trimmed(rest.substr(0, to)));
  } else if (!(text.starts_with("Download of ") && text.ends_with(" FAILED")) &&
             !text.starts_with("Failed Upload: ") && !text.ends_with(" has failed upload test")) {
    return false;
  }
  return true;
}

}  // namespace

lineresult readmysticline(mysticsession& session, std::string_view line) {
  if (separator(line)) {
    session.known = true;
    session.user.clear();
    return {};
  }
  bool dated = false;
  stamp when = 0;
  std::string_view text;
  bool newest = false;
  if (!readstamp(session, line, dated, when, text, newest))
    return speaksoftransfer(line) ? unreadable(unknowntransfer) : lineresult{};
  session.known = true;
  lineresult result;
  if (readtransfer(session, dated, when, text, result)) return result;
  constexpr std::string_view loggedin = " logged in";
  constexpr std::string_view created = "Created Account: ";
  if (text.ends_with(loggedin) && text.size() > loggedin.size()) {
    session.user.assign(trimmed(text.substr(0, text.size() - loggedin.size())));
    return {};
  }
  if (text.starts_with(created)) {
    std::string_view name = trimmed(text.substr(created.size()));
    session.user.assign(newest ? withoutnumber(name) : name);
    return {};
  }
  // "Connect from HOST" names a caller's host, which may say anything.
  if (!text.starts_with("Connect from ") && speaksoftransfer(text)) return unreadable(unknowntransfer);
  return {};
}
