#include "logs/wwiv.h"

#include <algorithm>

namespace {

constexpr std::string_view nologon = "a transfer without a logon before it";
constexpr std::string_view afterend = "a transfer after its session's \"Logged Off At\"";
constexpr std::string_view twoowners = "a transfer that two sessions could own";

// A byte '0' to '9', for any char (the C library's isdigit is undefined
// for a negative one, as a byte above 127 is).
bool decimaldigit(char c) { return c >= '0' && c <= '9'; }

std::string_view withoutblanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// " #12 09:14:02 01/06/2025" at text[at...]: the user number, the time and
// the date after a name. Returns false when the text there is not so.
bool readlogontail(std::string_view text, std::size_t at, std::string_view& number, logday& day,
                   int& hour, int& minute) {
  std::size_t position = at + 2;
  std::size_t digits = position;
  while (position < text.size() && decimaldigit(text[position])) ++position;
  if (position == digits || position >= text.size() || text[position] != ' ') return false;
  number = text.substr(digits, position - digits);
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

// The instance at the end of a logon line, "... TELNET - 1 (3)"; -1 when
// the line ends otherwise.
int instanceof(std::string_view line) {
  if (line.size() < 4 || line.back() != ')') return -1;
  std::size_t open = line.rfind('(');
  if (open == std::string_view::npos || open == 0 || line[open - 1] != ' ') return -1;
  return digitsvalue(line.substr(open + 1, line.size() - open - 2), 4);
}

// The transfers waiting are settled: credited to caller, or, without one,
// not understood.
void settlewaiting(wwivsession& session, const wwivcaller* caller) {
  for (wwivwaiting& each : session.waiting) {
    wwivsettled settled;
    settled.lineno = each.lineno;
    if (caller) {
      settled.credited = true;
      settled.item.hold({each.tag, caller->when, caller->user, each.file});
    } else {
      settled.reason = twoowners;
    }
    session.settled.push_back(std::move(settled));
  }
  session.waiting.clear();
}

// Where one chunk may end and another, of any instance, begin: the lines
// from here on are the one open session's, or uncertain.
void chunkmayend(wwivsession& session) {
  settlewaiting(session, nullptr);
  if (session.open.empty() && !session.toomany) {
    session.whose = wwivowner::nobody;
  } else if (session.open.size() == 1 && !session.toomany && !session.open[0].mayhaveended) {
    session.whose = wwivowner::caller;
    session.owner = 0;
  } else {
    session.whose = wwivowner::uncertain;
  }
}

// The session at index has surely ended.
void endsession(wwivsession& session, std::size_t index) {
  // An end it may have owned is counted among those that may have ended no
  // longer: the ends left are at most the others'.
  if (session.open[index].mayhaveended && session.unsettledends > 0) --session.unsettledends;
  session.open.erase(session.open.begin() + static_cast<long>(index));
  if (session.whose == wwivowner::caller) {
    if (session.owner == index) session.whose = wwivowner::nobody;
    else if (session.owner > index) --session.owner;
  }
}

// Every session of instance ends: it serves one caller at a time.
void endinstance(wwivsession& session, int instance) {
  for (std::size_t i = session.open.size(); i-- > 0;)
    if (session.open[i].instance == instance) endsession(session, i);
}

// As many "Logged Off At" read while uncertain as sessions that may have
// ended: they all have.
void settleends(wwivsession& session) {
  std::size_t maybe = static_cast<std::size_t>(std::count_if(
      session.open.begin(), session.open.end(),
      [](const wwivcaller& caller) { return caller.mayhaveended; }));
  if (session.toomany || maybe == 0 || session.unsettledends < maybe) return;
  for (std::size_t i = session.open.size(); i-- > 0;)
    if (session.open[i].mayhaveended) endsession(session, i);
  session.unsettledends = 0;
}

// "4711: Joe Caller #12 09:14:02 01/06/2025   TELNET - 1 (1)". A name may
// hold blanks and '#': the first " #" that the number, time and date follow
// ends it.
lineresult readlogon(wwivsession& session, std::string_view line, std::size_t colon) {
  settlewaiting(session, nullptr);
  int instance = instanceof(line);
  endinstance(session, instance);
  if (session.open.size() >= mostwwivopen) {
    session.toomany = true;
    endsession(session, 0);
  }
  wwivcaller caller;
  caller.instance = instance;
  lineresult result = unreadable("a logon line of no known shape");
  std::string_view text = line.substr(colon + 2);
  for (std::size_t at = text.find(" #"); at != std::string_view::npos; at = text.find(" #", at + 1)) {
    logday day;
    int hour = 0, minute = 0;
    std::string_view number;
    if (!readlogontail(text, at, number, day, hour, minute)) continue;
    std::string_view name = trimmed(text.substr(0, at));
    if (!realday(day.year, day.month, day.day) || hour > 23 || minute > 59) {
      result = unreadable("a logon line whose date is no date");
    } else if (name.empty()) {
      result = unreadable("a logon line without its user");
    } else {
      result = {};
      session.known = true;
      caller.user.assign(name);
      caller.number.assign(number);
      caller.when = makestamp(day, hour, minute);
    }
    break;
  }
  // A logon not understood still opens a session: its lines are nobody
  // else's.
  session.open.push_back(std::move(caller));
  session.whose = wwivowner::caller;
  session.owner = session.open.size() - 1;
  session.afterlogon = true;
  return result;
}

// "  Logged Off At 09:31:40": the session whose lines these are ends.
void loggedoff(wwivsession& session) {
  session.known = true;
  settlewaiting(session, nullptr);
  if (session.whose == wwivowner::caller) {
    endsession(session, session.owner);
    session.whose = wwivowner::ended;
  } else if (session.whose == wwivowner::uncertain) {
    for (wwivcaller& caller : session.open) caller.mayhaveended = true;
    ++session.unsettledends;
    settleends(session);
    session.whose = wwivowner::ended;
  }
}

// "Joe Caller #12 hung up.": where it is uncertain whose the lines are,
// the one open session of that name and number owns them.
void hungup(wwivsession& session, std::string_view who) {
  if (session.whose != wwivowner::uncertain || session.toomany) return;
  std::size_t found = session.open.size();
  for (std::size_t i = 0; i < session.open.size(); ++i) {
    const wwivcaller& caller = session.open[i];
    if (caller.user.empty() || who.size() != caller.user.size() + 2 + caller.number.size() ||
        !who.starts_with(caller.user) || who.substr(caller.user.size(), 2) != " #" ||
        !who.ends_with(caller.number))
      continue;
    if (found != session.open.size()) return;  // two of that name: still uncertain
    found = i;
  }
  if (found == session.open.size()) return;
  session.open[found].mayhaveended = false;
  session.whose = wwivowner::caller;
  session.owner = found;
  settlewaiting(session, &session.open[found]);
  settleends(session);
}

// "WWIV 5.7, inst 2, brought up at ..." (or "taken down at"): the instance
// starts or stops, so its session has ended. Returns false for another line.
bool broughtupordown(wwivsession& session, std::string_view text) {
  std::size_t at = text.find(", inst ");
  if (at == std::string_view::npos) return false;
  std::string_view rest = text.substr(at + 7);
  std::size_t digits = 0;
  while (digits < rest.size() && decimaldigit(rest[digits])) ++digits;
  std::string_view after = rest.substr(digits);
  int instance = digitsvalue(rest.substr(0, digits), 4);
  if (instance < 0 || !(after.starts_with(", brought up at") || after.starts_with(", taken down at")))
    return false;
  session.known = true;
  settlewaiting(session, nullptr);
  endinstance(session, instance);
  // Its lines are nobody's session's until the next logon.
  session.whose = wwivowner::nobody;
  return true;
}

// The name in quotes at the start of text ('NAME' or "NAME"), and where the
// text goes on after the closing quote.
bool quotedname(std::string_view text, std::string_view& name, std::size_t& after) {
  if (text.empty() || (text[0] != '\'' && text[0] != '"')) return false;
  // The closing quote must be of the same kind as the opening one, so a name in double quotes may
  // hold an apostrophe.
  std::size_t close = text.find(text[0], 1);
  if (close == std::string_view::npos) return false;
  name = text.substr(1, close - 1);
  after = close + 1;
  return true;
}

lineresult transferof(wwivsession& session, char tag, std::string_view name, std::uint64_t lineno) {
  name = trimmed(unpadded(name, session.room));
  if (name.empty()) return unreadable("a transfer line without its file name");
  switch (session.whose) {
    case wwivowner::caller: {
      const wwivcaller& caller = session.open[session.owner];
      if (caller.user.empty()) return unreadable(nologon);
      return transferred({tag, caller.when, caller.user, name});
    }
    case wwivowner::nobody: return unreadable(nologon);
    case wwivowner::ended: return unreadable(afterend);
    case wwivowner::uncertain: break;
  }
  if (session.waiting.size() >= mostwwivwaiting) return unreadable(twoowners);
  session.waiting.push_back({lineno, tag, std::string(name)});
  lineresult result;
  result.what = lineresult::kind::held;
  return result;
}

// "Downloaded ...": a file, or mail ("Downloaded E-mail", "Downloaded
// message", "Downloaded 12k of attached file X.").
lineresult readdownload(wwivsession& session, std::string_view rest, std::uint64_t lineno) {
  std::string_view name;
  std::size_t after = 0;
  if (quotedname(rest, name, after)) return transferof(session, 'D', name, lineno);
  if (rest.starts_with("E-mail") || rest.starts_with("message")) return {};
  std::size_t digits = 0;
  while (digits < rest.size() && decimaldigit(rest[digits])) ++digits;
  if (digits > 0 && rest.substr(digits).starts_with("k of attached file ")) return {};
  return unreadable("a download line without its file name in quotes");
}

// "+ 'NAME' uploaded on AREA" (AREA missing in some versions), or a
// message post, "+ 'TITLE' posted on AREA".
lineresult readplus(wwivsession& session, std::string_view rest, std::uint64_t lineno) {
  std::string_view name;
  std::size_t after = 0;
  if (!quotedname(rest, name, after)) return unreadable("an upload line of no known shape");
  std::string_view tail = rest.substr(after);
  if (tail == " uploaded on" || tail.starts_with(" uploaded on "))
    return transferof(session, 'U', name, lineno);
  if (tail == " posted on" || tail.starts_with(" posted on ")) return {};
  return unreadable("an upload line of no known shape");
}

// "ZModem Download: Files - 2 Time - 00:01:10": a batch's header.
bool batchheader(std::string_view text) {
  std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return false;
  std::string_view rest = text.substr(blank + 1);
  return rest.starts_with("Download: Files - ") || rest.starts_with("Upload: Files - ");
}

}  // namespace

lineresult readwwivline(wwivsession& session, std::string_view line, std::uint64_t lineno) {
  if (line.empty()) {
    if (session.afterlogon) session.afterlogon = false;
    else chunkmayend(session);
    return {};
  }
  session.afterlogon = false;
  if (decimaldigit(line[0])) {
    std::size_t colon = 0;
    while (colon < line.size() && decimaldigit(line[colon])) ++colon;
    if (line.substr(colon, 2) == ": ") return readlogon(session, line, colon);
  }
  std::string_view text = withoutblanks(line);
  // A session's events stand indented below its logon line.
  if (line[0] == ' ') {
    if (text.starts_with("Downloaded ")) return readdownload(session, text.substr(11), lineno);
    if (text.starts_with("+ '") || text.starts_with("+ \""))
      return readplus(session, text.substr(2), lineno);
    if (text.starts_with("Logged Off At ")) {
      loggedoff(session);
      return {};
    }
    if (text.ends_with(" hung up.")) {
      hungup(session, text.substr(0, text.size() - 9));
      return {};
    }
  }
  if (broughtupordown(session, text)) return {};
  // Failures, a batch's header, new users and refused logons: no transfer.
  if (text.starts_with("Tried D/L ") || text.starts_with("Error transferring ") ||
      text.starts_with("###") || text.starts_with("***") || text.starts_with("->") ||
      batchheader(text))
    return {};
  if (speaksoftransfer(text)) return unreadable(unknowntransfer);
  return {};
}

void endwwivlog(wwivsession& session) { settlewaiting(session, nullptr); }
