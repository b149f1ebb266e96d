/*
 * Cuts a log into lines and turns each into a transfer line, holding the rules for three log
 * layouts side by side. The bytes go through referenceloglines first; the lines then go in log
 * order to the read method of one of the structs. Each struct remembers who is logged on, and two
 * of them the moment too, so a transfer's result depends on the lines before it and a new log
 * needs a fresh object. Accepted transfers end in referenceline, which checks the names and the
 * length and leaves the moment in referencelast.
 */
#pragma once
// Plain reference forms of boardlog's readers, written the long way round
// from the layouts of each package's log, so a fuzz target can hold the
// real readers to them. Each gives, per line, "" for a line that is no
// transfer, "?" for one that looked like one but cannot be read or written
// as a transfer-log line, or the transfer-log line itself.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

/// The lines of a log: cut at LF, one CR before it dropped, a UTF-8
/// byte-order mark at the start passed over; a line of more than 4096
/// bytes is "\n" (which no line can be).
inline std::vector<std::string> referenceloglines(std::string bytes) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The last byte falls through even without an LF, so an unended last line is kept. "a\n\nb"
    // gives "a", "" and "b"; a log ending in LF gets no extra empty line.
    if (bytes[i] != '\n') {
      line += bytes[i];
      if (i + 1 < bytes.size()) continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The length is taken after the CR is dropped, so 4096 bytes and a CR still pass.
    lines.push_back(line.size() > 4096 ? "\n" : line);
    line.clear();
  }
  return lines;
}

// Gives -1 for anything but 1 to most plain digits, signs and blanks included. Callers pass at
// most 9, since ten digits can exceed an int and make stoi throw.
inline int referencedigits(const std::string& text, std::size_t most) {
  if (text.empty() || text.size() > most) return -1;
  for (char c : text)
    if (c < '0' || c > '9') return -1;
  return std::stoi(text);
}

// The ranges come first because the calendar types hold only small values and -1 stands for an
// unreadable number here. ok() then refuses days such as 31 April.
inline bool referenceday(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return std::chrono::year_month_day(std::chrono::year(year),
                                     std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
      .ok();
}

// Matches the exact case and gives 0 for an unknown name, which referenceday refuses as a month.
inline int referencemonth(const std::string& name) {
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i)
    if (name == names[i]) return i + 1;
  return 0;
}

inline std::string referencetrim(std::string text) {
  while (!text.empty() && text[0] == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline bool referencestarts(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

inline bool referenceends(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every place needle starts in text, overlapping ones included.
inline std::vector<std::size_t> referenceplaces(const std::string& text, const std::string& needle) {
  // Callers use the count to tell a clear separator from an ambiguous one: " to " is found in " to
  // to " at 0 and 3, so that text counts as ambiguous.
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
    if (text.compare(i, needle.size(), needle) == 0) places.push_back(i);
  return places;
}

// Joins a name padded to eight characters, a dot and up to three more: "README  .TXT" becomes
// "README.TXT", and "FILE    .   " becomes "FILE". A name of another shape comes back as it was.
inline std::string referenceunpad(const std::string& name) {
  // The test for a leading blank also guarantees that the loop trimming base stops before base is
  // empty.
  if (name.size() < 10 || name.size() > 12 || name[8] != '.' || name[0] == ' ') return name;
  std::string base = name.substr(0, 8), extension = name.substr(9);
  while (base.back() == ' ') base.pop_back();
  while (!extension.empty() && extension.back() == ' ') extension.pop_back();
  // A blank left inside the base, as in "MY FILE .TXT", means the blanks are part of the name, so
  // nothing is changed.
  if (base.find(' ') != std::string::npos || extension.find_first_of(" .") != std::string::npos)
    return name;
  return extension.empty() ? base : base + "." + extension;
}

// Holds for 0 to 99 only; logged therefore writes the year as two halves, 2024 as "20" and "24".
inline std::string two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

/// A moment as the transfer log writes it: "MM-DD-YYYY,HH:MM".
struct referencemoment {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::string logged() const {
    return two(month) + "-" + two(day) + "-" + two(year / 100) + two(year % 100) + "," +
           two(hour) + ":" + two(minute);
  }
  /// Minutes from 1 January 1970, by the standard library's calendar.
  long long minutes() const {
    std::chrono::sys_days days = std::chrono::year_month_day(
        std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
        std::chrono::day(static_cast<unsigned>(day)));
    // 2 January 1970 at 01:05 gives 1 * 1440 + 60 + 5 = 1505. The date must be a real one, which
    // the readers check before they pass a moment on.
    return static_cast<long long>(days.time_since_epoch().count()) * 1440 + hour * 60 + minute;
  }
};

/// The line of a transfer, or "?" when the programs would read it back
/// otherwise.
/// The moment of the transfer last given by referenceline.
inline referencemoment& referencelast() {
  // One object shared by the whole program and overwritten by the next transfer, so it has to be
  // read straight after the line it belongs to.
  static referencemoment last;
  return last;
}

inline std::string referenceline(char tag, const std::string& user, const std::string& file,
                                 const referencemoment& when) {
  // Set before the checks, so a transfer refused below changes it too.
  referencelast() = when;
  for (const std::string& name : {user, file}) {
    // The field cutter skips empty fields, so an empty name would shift every later field by one.
    if (name.empty()) return "?";
    for (char c : name)
      if (c == ',' || c == '\r' || c == '\n' || c == 26) return "?";
  }
  std::string line = std::string("(") + tag + ")," + user + "," + when.logged() + "," + file;
  // The log is read back in pieces of at most 99 characters, CR not counted: 98 and the LF just
  // fit, and a longer line would be cut in two.
  if (line.size() > 98) return "?";
  return line + "\r\n";
}

// A header line sets the moment and a logon line the user; a transfer needs both. Each of the two
// clears its own state before parsing, so a line that fails leaves later transfers refused instead
// of credited to the previous caller.
struct referencesynchronet {
  bool dated = false;
  referencemoment when;
  std::string user;

  std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::string word;
    // The added blank flushes the last word.
    for (char c : text + " ") {
      if (c != ' ') {
        word += c;
      } else if (!word.empty()) {
        found.push_back(word);
        word.clear();
      }
    }
    return found;
  }

  std::string header(const std::string& text) {
    dated = false;
    user.clear();
    std::vector<std::string> w = words(text);
    // The words are clock, an unchecked one, month, day and year: "02:05p Sat Mar 09 2024" gives
    // 14:05 on 9 March 2024.
    if (w.size() < 5) return "?";
    const std::string& clock = w[0];
    if (clock.size() != 6 || clock[2] != ':' || (clock[5] != 'a' && clock[5] != 'p')) return "?";
    int hour = referencedigits(clock.substr(0, 2), 2), minute = referencedigits(clock.substr(3, 2), 2);
    if (hour < 1 || hour > 12 || minute < 0 || minute > 59) return "?";
    // Twelve becomes 0 before the afternoon's 12 is added, so 12:30a is 00:30 and 12:30p is 12:30.
    if (hour == 12) hour = 0;
    if (clock[5] == 'p') hour += 12;
    int year = w[4].size() == 4 ? referencedigits(w[4], 4) : -1;
    int month = referencemonth(w[2]), day = referencedigits(w[3], 2);
    if (!referenceday(year, month, day)) return "?";
    dated = true;
    when = {year, month, day, hour, minute};
    return "";
  }

  std::string logon(const std::string& text) {
    user.clear();
    std::size_t close = text.find(')');
    // The text must open with a number of up to nine digits in brackets, as in "(12)"; "()" is
    // refused.
    if (text.empty() || text[0] != '(' || close == std::string::npos ||
        referencedigits(text.substr(1, close - 1), 9) < 0)
      return "?";
    std::string rest = text.substr(close + 1);
    std::vector<std::size_t> ends = referenceplaces(rest, " Logon ");
    for (std::size_t at : referenceplaces(rest, " Fast-Logon ")) ends.push_back(at);
    if (ends.empty()) return "?";
    // The last of the places ends the name, so a user name may itself contain " Logon ".
    user = referencetrim(rest.substr(0, *std::max_element(ends.begin(), ends.end())));
    return user.empty() ? "?" : "";
  }

  // Finds the file name in three steps: what follows the verb, then where the name ends, then
  // whether a dated logon stands. The transfer is credited to the logged-on user, even where the
  // text has another name before the verb.
  std::string transfer(char tag, const std::string& text) {
    std::string spaced = tag == 'D' ? " downloaded " : " uploaded ";
    std::string link = tag == 'D' ? " from " : " to ";
    std::string part;
    if (referencestarts(text, spaced.substr(1))) {
      // The known user is tried before the search below, so a name that itself contains the verb
      // is still passed over whole.
      part = text.substr(spaced.size() - 1);
    } else if (!user.empty() && referencestarts(text, user + spaced)) {
      part = text.substr(user.size() + spaced.size());
    } else {
      std::vector<std::size_t> at = referenceplaces(text, spaced);
      if (at.size() != 1) return "?";
      part = text.substr(at[0] + spaced.size());
    }
    std::vector<std::size_t> counted;
    for (std::size_t at : referenceplaces(part, " (")) {
      std::size_t stop = at + 2;
      while (stop < part.size() && (std::isdigit(static_cast<unsigned char>(part[stop])) || part[stop] == ','))
        ++stop;
      // A size such as " (1,024 bytes) from " marks the name's end more surely than the link word,
      // which a file name may contain. The 7 is the length of " bytes)".
      if (stop > at + 2 && part.compare(stop, 7 + link.size(), " bytes)" + link) == 0)
        counted.push_back(at);
    }
    std::string name;
    if (counted.size() > 1) return "?";
    if (counted.size() == 1) {
      name = part.substr(0, counted[0]);
    } else {
      std::vector<std::size_t> at = referenceplaces(part, link);
      if (at.size() != 1) return "?";
      // Only the form without a size is unpadded.
      name = referenceunpad(part.substr(0, at[0]));
    }
    name = referencetrim(name);
    if (name.empty() || !dated || user.empty()) return "?";
    return referenceline(tag, user, name, when);
  }

  std::string read(const std::string& line) {
    if (line.size() < 3 || line[2] != ' ') return "";
    std::string code = line.substr(0, 2), text = line.substr(3);
    if (code == "@ ") return header(text);
    if (code == "++") return logon(text);
    if (code == "D-") return transfer('D', text);
    if (code == "U+") return transfer('U', text);
    return "";
  }
};

struct referencemystic {
  std::string user;

  std::string read(const std::string& line) {
    // A row of ten or more dashes ends the session, so transfers after it are refused until a user
    // is named again.
    if (line.size() >= 10 && line.find_first_not_of('-') == std::string::npos) {
      user.clear();
      return "";
    }
    referencemoment when;
    std::string text;
    // Two stamps are known, "Mar 09 2024 14:05 " (18 characters) and "03/09/24 14:05 " (15). Only
    // the separators are tested here; unreadable numbers become -1 or 0 and fail the date check
    // later.
    if (line.size() >= 18 && line[3] == ' ' && line[6] == ' ' && line[11] == ' ' &&
        line[14] == ':' && line[17] == ' ') {
      when = {referencedigits(line.substr(7, 4), 4), referencemonth(line.substr(0, 3)),
              referencedigits(line.substr(4, 2), 2), referencedigits(line.substr(12, 2), 2),
              referencedigits(line.substr(15, 2), 2)};
      text = line.substr(18);
    } else if (line.size() >= 15 && line[2] == '/' && line[5] == '/' && line[8] == ' ' &&
               line[11] == ':' && line[14] == ' ') {
      int year = referencedigits(line.substr(6, 2), 2);
      // Two-digit years turn at 80: 79 is 2079 and 80 is 1980.
      when = {year < 0 ? -1 : year < 80 ? 2000 + year : 1900 + year,
              referencedigits(line.substr(0, 2), 2), referencedigits(line.substr(3, 2), 2),
              referencedigits(line.substr(9, 2), 2), referencedigits(line.substr(12, 2), 2)};
      text = line.substr(15);
    } else {
      return "";
    }
    // A bad date refuses transfers only; a log-in on such a line still sets the user.
    bool dated = referenceday(when.year, when.month, when.day) && when.hour >= 0 &&
                 when.hour <= 23 && when.minute >= 0 && when.minute <= 59;
    auto transfer = [&](char tag, const std::string& name) -> std::string {
      if (name.empty() || !dated || user.empty()) return "?";
      return referenceline(tag, user, name, when);
    };
    if (referenceends(text, " logged in") && text.size() > 10) {
      user = referencetrim(text.substr(0, text.size() - 10));
      return "";
    }
    if (referencestarts(text, "Created Account: ")) {
      user = referencetrim(text.substr(17));
      return "";
    }
    if (referencestarts(text, "Downloaded: ")) return transfer('D', referencetrim(text.substr(12)));
    if (referencestarts(text, "Download: ")) {
      std::string name = text.substr(10);
      return referenceends(name, " FAILED") ? "" : transfer('D', referencetrim(name));
    }
    if (referencestarts(text, "Download from ")) {
      std::string rest = text.substr(14);
      // The first ": " ends the source, so a later one stays in the file name.
      std::size_t colon = rest.find(": ");
      return colon == std::string::npos ? "?" : transfer('D', referencetrim(rest.substr(colon + 2)));
    }
    if (referencestarts(text, "Uploaded: ")) {
      std::string rest = text.substr(10);
      std::vector<std::size_t> at = referenceplaces(rest, " to ");
      // With more than one " to " the end of the name is unclear, and the line is refused.
      return at.size() != 1 ? "?" : transfer('U', referencetrim(rest.substr(0, at[0])));
    }
    return "";
  }
};

struct referencewwiv {
  bool loggedon = false;
  referencemoment when;
  std::string user;

  std::string logon(const std::string& text) {
    loggedon = false;
    user.clear();
    // A user name may contain " #", so a place not followed by a number, a blank and "HH:MM:SS
    // MM/DD/YYYY" is passed over. One that has this shape but an impossible date settles the line
    // as "?".
    for (std::size_t at : referenceplaces(text, " #")) {
      std::size_t stop = at + 2;
      while (stop < text.size() && std::isdigit(static_cast<unsigned char>(text[stop]))) ++stop;
      if (stop == at + 2 || stop >= text.size() || text[stop] != ' ') continue;
      std::string rest = text.substr(stop + 1);
      if (rest.size() < 19 || rest[2] != ':' || rest[5] != ':' || rest[8] != ' ' ||
          rest[11] != '/' || rest[14] != '/' || (rest.size() > 19 && rest[19] != ' '))
        continue;
      int hour = referencedigits(rest.substr(0, 2), 2), minute = referencedigits(rest.substr(3, 2), 2);
      if (hour < 0 || minute < 0 || referencedigits(rest.substr(6, 2), 2) < 0) continue;
      referencemoment moment{referencedigits(rest.substr(15, 4), 4),
                             referencedigits(rest.substr(9, 2), 2),
                             referencedigits(rest.substr(12, 2), 2), hour, minute};
      if (!referenceday(moment.year, moment.month, moment.day) || hour > 23 || minute > 59)
        return "?";
      std::string name = referencetrim(text.substr(0, at));
      if (name.empty()) return "?";
      // State is set only once everything has passed, so loggedon implies a real date and a user
      // that is not empty.
      loggedon = true;
      when = moment;
      user = name;
      return "";
    }
    return "?";
  }

  std::string transfer(char tag, const std::string& name) {
    // Unpadding comes first because it counts positions: trimming "FILE    .   " first would leave
    // nine characters, too short to be recognised as padded.
    std::string file = referencetrim(referenceunpad(name));
    if (file.empty() || !loggedon) return "?";
    return referenceline(tag, user, file, when);
  }

  std::string read(const std::string& line) {
    // An empty line ends the session.
    if (line.empty()) {
      loggedon = false;
      user.clear();
      return "";
    }
    if (std::isdigit(static_cast<unsigned char>(line[0]))) {
      std::size_t colon = 0;
      while (colon < line.size() && std::isdigit(static_cast<unsigned char>(line[colon]))) ++colon;
      if (line.compare(colon, 2, ": ") == 0 && colon + 2 <= line.size()) return logon(line.substr(colon + 2));
      return "";
    }
    if (line[0] != ' ') return "";
    // A line of blanks alone gives an empty text, which no test below matches.
    std::string text = line.substr(line.find_first_not_of(' ') == std::string::npos
                                       ? line.size()
                                       : line.find_first_not_of(' '));
    auto quoted = [](const std::string& from, std::string& name, std::size_t& after) {
      if (from.empty() || (from[0] != '\'' && from[0] != '"')) return false;
      // The closing quote must be the same character as the opening one, so a name in double
      // quotes may hold an apostrophe.
      std::size_t close = from.find(from[0], 1);
      if (close == std::string::npos) return false;
      name = from.substr(1, close - 1);
      after = close + 1;
      return true;
    };
    std::string name;
    std::size_t after = 0;
    if (referencestarts(text, "Downloaded ")) {
      if (!quoted(text.substr(11), name, after)) return "?";
      return transfer('D', name);
    }
    // Without a quote after "+ " the line is no transfer; with one, " uploaded on " must follow
    // the closing quote directly or the line is refused.
    if (referencestarts(text, "+ ") && text.size() > 2 && (text[2] == '\'' || text[2] == '"')) {
      std::string rest = text.substr(2);
      if (!quoted(rest, name, after) || !referencestarts(rest.substr(after), " uploaded on "))
        return "?";
      return transfer('U', name);
    }
    return "";
  }
};
