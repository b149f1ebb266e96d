/*
 * Turns the text of a log into one event per line, which a fuzz target compares with what the real
 * reader made of the same line. referenceloglines cuts the log, and the readall of one of three
 * structs walks the lines in order, because callers and dates read earlier decide who a later
 * transfer belongs to. Two readers answer each line at once through referenceeach. The WWIV one
 * may answer "held" and overwrite that event when a later line tells the owner. A reader object
 * carries its state from line to line, so each log needs a fresh one.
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
    if (bytes[i] != '\n') {
      line += bytes[i];
      // The last byte falls through, so a log without a final LF still gives its last line: "a\nb"
      // is "a" and "b". "a\n" gives only "a", with no empty line after it, and an empty log gives
      // no lines.
      if (i + 1 < bytes.size()) continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The length is taken after the CR is dropped, so 4096 bytes and a CR are still kept.
    lines.push_back(line.size() > 4096 ? "\n" : line);
    line.clear();
  }
  return lines;
}

// Gives -1 for an empty text, one longer than most, or one with a sign or blank in it. Since
// std::stoi throws on a value beyond int, most must stay at 9 or less.
inline int referencedigits(const std::string& text, std::size_t most) {
  if (text.empty() || text.size() > most) return -1;
  for (char c : text)
    if (c < '0' || c > '9') return -1;
  return std::stoi(text);
}

inline bool referenceday(int year, int month, int day) {
  // The ranges come first because a field that could not be read arrives as -1 and would turn into
  // a huge unsigned value in the casts below. ok() then settles month lengths and leap years: 29
  // February passes for 2024, not for 2025.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return std::chrono::year_month_day(std::chrono::year(year),
                                     std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
      .ok();
}

// The case must match exactly; any other name gives 0, which referenceday refuses.
inline int referencemonth(const std::string& name) {
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i)
    if (name == names[i]) return i + 1;
  return 0;
}

// Only blanks go, not tabs; a text of nothing but blanks becomes empty, which callers take as a
// missing name.
inline std::string referencetrim(std::string text) {
  while (!text.empty() && text[0] == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline bool referencestarts(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

inline bool referenceends(const std::string& text, const std::string& end) {
  // The size test must come first, or the subtraction would wrap for a text shorter than end.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every place needle starts in text, overlapping ones included.
inline std::vector<std::size_t> referenceplaces(const std::string& text, const std::string& needle) {
  std::vector<std::size_t> places;
  // Written as a sum because text.size() - needle.size() would wrap when the needle is the longer
  // one.
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
    if (text.compare(i, needle.size(), needle) == 0) places.push_back(i);
  return places;
}

// Undoes blank padding in an 8.3 name: "ABC     .ZIP" becomes "ABC.ZIP", and "README  .   "
// becomes "README". A name whose dot is not at index 8 comes back as it was. The first character
// is not a blank, so trimming the base stops before it is empty.
inline std::string referenceunpad(const std::string& name) {
  if (name.size() < 10 || name.size() > 12 || name[8] != '.' || name[0] == ' ') return name;
  std::string base = name.substr(0, 8), extension = name.substr(9);
  while (base.back() == ' ') base.pop_back();
  while (!extension.empty() && extension.back() == ' ') extension.pop_back();
  // A blank left inside the base, or a blank or second dot in the extension, means the blanks were
  // no padding, so the name stays whole.
  if (base.find(' ') != std::string::npos || extension.find_first_of(" .") != std::string::npos)
    return name;
  return extension.empty() ? base : base + "." + extension;
}

// Holds for 0 to 99 only; a larger or negative n would give characters that are no digits.
inline std::string two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

/// A moment as the transfer log writes it: "MM-DD-YYYY,HH:MM".
struct referencemoment {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::string logged() const {
    // The year goes out in two halves to keep four digits: 1994 is "19" and "94", and the year 7
    // is "0007".
    return two(month) + "-" + two(day) + "-" + two(year / 100) + two(year % 100) + "," +
           two(hour) + ":" + two(minute);
  }
  /// Minutes from 1 January 1970, by the standard library's calendar.
  long long minutes() const {
    // The date must have passed referenceday, since the conversion to days means nothing for a
    // date that does not exist. One minute past midnight on 2 January 1970 gives 1441.
    std::chrono::sys_days days = std::chrono::year_month_day(
        std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
        std::chrono::day(static_cast<unsigned>(day)));
    return static_cast<long long>(days.time_since_epoch().count()) * 1440 + hour * 60 + minute;
  }
};

/// What a reference reader makes of one line: "" for nothing, "?" for a
/// line not understood, or the transfer-log line with its moment.
struct referenceevent {
  // While a WWIV log is being read this may also be "held", which settle replaces before readall
  // returns.
  std::string text;
  // Set only for a transfer; it stays 0 beside "" and "?".
  long long minutes = 0;
};

/// The event of a transfer: its line, or "?" when the programs would read
/// it back otherwise.
inline referenceevent referenceline(char tag, const std::string& user, const std::string& file,
                                    const referencemoment& when) {
  // A comma would shift the fields after it and a line end would cut the line in two, so such a
  // name cannot be logged.
  for (const std::string& name : {user, file}) {
    if (name.empty()) return {"?"};
    for (char c : name)
      if (c == ',' || c == '\r' || c == '\n' || c == 26) return {"?"};
  }
  std::string line = std::string("(") + tag + ")," + user + "," + when.logged() + "," + file;
  // The limit is taken before the CR and LF. Tag, moment and commas use 22 characters, which
  // leaves 76 for the user and the file together.
  if (line.size() > 98) return {"?"};
  return {line + "\r\n", when.minutes()};
}

/// Whether a log's lines hold one that is not empty (a line too long to
/// keep is none).
inline bool referenceanylines(const std::vector<std::string>& lines) {
  // Lets a caller tell an empty log, which has no shape to recognise, from one whose lines were
  // read without any of them being recognised.
  for (const std::string& line : lines)
    if (!line.empty() && line != "\n") return true;
  return false;
}

/// Whether text holds "download" or "upload" in any case.
inline bool referencespeaks(std::string text) {
  // Only A to Z are lowered, by hand, so the result does not hang on the locale.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text.find("download") != std::string::npos || text.find("upload") != std::string::npos;
}

/// Reads every line with a reader that takes one line at a time; a line
/// too long to keep is not understood.
template <typename reader>
std::vector<referenceevent> referenceeach(reader& read, const std::vector<std::string>& lines) {
  std::vector<referenceevent> events;
  // A line too long to keep does not reach the reader, so the user and date read before it still
  // hold for the lines after it.
  for (const std::string& line : lines) events.push_back(line == "\n" ? referenceevent{"?"} : read.read(line));
  return events;
}

// The date comes from an "@ " line and the user from a "++" line, and a transfer needs both. After
// "@  09:14a  Mon Jan 06 2025" and a logon of Joe Caller, "D- downloaded a.zip (1 bytes) from
// Main" gives "(D),Joe Caller,01-06-2025,09:14,a.zip".
struct referencesynchronet {
  // True while when holds a checked moment, that of the last header and not of the transfer
  // itself.
  bool dated = false;
  // Once set it stays set, even if later lines cannot be read.
  bool known = false;
  referencemoment when;
  std::string user;

  std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::string word;
    // The added blank closes the last word, which would otherwise be lost.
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

  referenceevent header(const std::string& text) {
    // Both are dropped before anything is tested: after a header that cannot be read, transfers
    // become "?" and are not given to the caller or date before it.
    dated = false;
    user.clear();
    std::vector<std::string> w = words(text);
    if (w.size() < 5) return {"?"};
    const std::string& clock = w[0];
    if (clock.size() != 6 || clock[2] != ':' || (clock[5] != 'a' && clock[5] != 'p')) return {"?"};
    int hour = referencedigits(clock.substr(0, 2), 2), minute = referencedigits(clock.substr(3, 2), 2);
    if (hour < 1 || hour > 12 || minute < 0 || minute > 59) return {"?"};
    // Twelve counts as 0 before the afternoon is added: "12:05a" is 00:05, "12:05p" is 12:05 and
    // "09:14p" is 21:14.
    if (hour == 12) hour = 0;
    if (clock[5] == 'p') hour += 12;
    // referencedigits takes shorter numbers too, so the four digits of the year are asked for
    // here; the day may have one digit or two.
    int year = w[4].size() == 4 ? referencedigits(w[4], 4) : -1;
    int month = referencemonth(w[2]), day = referencedigits(w[3], 2);
    if (!referenceday(year, month, day)) return {"?"};
    dated = known = true;
    when = {year, month, day, hour, minute};
    return {};
  }

  // The alias ends at the last " Logon " or " Fast-Logon "; without either,
  // a network node's text follows the alias's field of 25 after two blanks.
  referenceevent logon(const std::string& text) {
    // Cleared first, so that transfers after a logon that cannot be read are not credited to the
    // previous caller.
    user.clear();
    std::size_t close = text.find(')');
    if (text.empty() || text[0] != '(' || close == std::string::npos ||
        referencedigits(text.substr(1, close - 1), 9) < 0)
      return {"?"};
    std::string rest = text.substr(close + 1);
    // An alias may itself hold " Logon ", hence the greatest position of all. " Logon " does not
    // match inside " Fast-Logon ", where a dash stands before the word.
    std::vector<std::size_t> ends = referenceplaces(rest, " Logon ");
    for (std::size_t at : referenceplaces(rest, " Fast-Logon ")) ends.push_back(at);
    std::size_t end = 0;
    // Two blanks and the field of 25 make index 27 the blank after the alias, and at least one
    // character must follow it.
    if (!ends.empty()) end = *std::max_element(ends.begin(), ends.end());
    else if (rest.size() > 28 && rest.compare(0, 2, "  ") == 0 && rest[27] == ' ') end = 27;
    else return {"?"};
    user = referencetrim(rest.substr(0, end));
    if (user.empty()) return {"?"};
    known = true;
    return {};
  }

  referenceevent transfer(char tag, const std::string& text) {
    // Mail packets are no file transfers, so they give nothing even without a date or a user.
    if (tag == 'D' ? referenceends(text, "downloaded QWK packet") : text == "Uploaded REP packet")
      return {};
    std::string spaced = tag == 'D' ? " downloaded " : " uploaded ";
    std::string link = tag == 'D' ? " from " : " to ";
    std::string part;
    // The line may begin with the verb, with the current user, or with another name. The user is
    // tried before the search so that an alias holding " downloaded " is passed over whole. For
    // another name the verb must occur exactly once, or the place where the file name starts is in
    // doubt.
    if (referencestarts(text, spaced.substr(1))) {
      part = text.substr(spaced.size() - 1);
    } else if (!user.empty() && referencestarts(text, user + spaced)) {
      part = text.substr(user.size() + spaced.size());
    } else {
      std::vector<std::size_t> at = referenceplaces(text, spaced);
      if (at.size() != 1) return {"?"};
      part = text.substr(at[0] + spaced.size());
    }
    // Collects the places of a size such as " (1,234 bytes) from ". A bracket inside the file name
    // does not count: in "a (1).zip (1 bytes) from Main" only the second one does, and the name is
    // "a (1).zip". Two full matches leave the end of the name open, so the line is "?".
    std::vector<std::size_t> counted;
    for (std::size_t at : referenceplaces(part, " (")) {
      std::size_t stop = at + 2;
      while (stop < part.size() && (std::isdigit(static_cast<unsigned char>(part[stop])) || part[stop] == ','))
        ++stop;
      if (stop > at + 2 && part.compare(stop, 7 + link.size(), " bytes)" + link) == 0)
        counted.push_back(at);
    }
    std::string name;
    if (counted.size() > 1) return {"?"};
    if (counted.size() == 1) {
      name = part.substr(0, counted[0]);
    } else {
      // Without a size only the link word ends the name, so it must occur exactly once; the name
      // may then be padded.
      std::vector<std::size_t> at = referenceplaces(part, link);
      if (at.size() != 1) return {"?"};
      name = referenceunpad(part.substr(0, at[0]));
    }
    name = referencetrim(name);
    if (name.empty() || !dated || user.empty()) return {"?"};
    // The credit goes to the user who logged on, whatever name the line itself carried.
    return referenceline(tag, user, name, when);
  }

  referenceevent read(const std::string& line) {
    if (line.size() >= 3 && line[2] == ' ') {
      std::string code = line.substr(0, 2), text = line.substr(3);
      if (code == "@ ") return header(text);
      if (code == "++") return logon(text);
      if (code == "D-" || code == "U+") {
        // Set before the transfer is read: a line with this code shows the log's shape even when
        // its text gives "?".
        known = true;
        return transfer(code[0], text);
      }
      // These codes give nothing even when their text speaks of a download; a line with any other
      // code goes on to the test below.
      if (code == "  " || code == "@+" || code == "@-" || code == "D!" || code == "U!" || code == "U-")
        return {};
    }
    return referencespeaks(line) ? referenceevent{"?"} : referenceevent{};
  }

  std::vector<referenceevent> readall(const std::vector<std::string>& lines) {
    return referenceeach(*this, lines);
  }
};

// Each line carries its own date and time here, so only the user is kept from line to line.
struct referencemystic {
  std::string user;
  bool known = false;

  static bool separator(const std::string& line) {
    std::size_t dashes = 0;
    while (dashes < line.size() && line[dashes] == '-') ++dashes;
    // Ten dashes at least, then the end of the line or " Node "; fewer, or other text behind them,
    // make an ordinary line.
    return dashes >= 10 && (dashes == line.size() || line.compare(dashes, 6, " Node ") == 0);
  }

  // "dumi #1" is dumi: a " #" and digits end the name.
  static std::string withoutnumber(const std::string& name) {
    // Only the last " #" counts, and digits alone must follow it: "a #1 #2" becomes "a #1", while
    // "dumi #" and "dumi #1x" stay whole.
    std::size_t hash = name.rfind(" #");
    if (hash == std::string::npos || hash + 2 == name.size()) return name;
    for (std::size_t i = hash + 2; i < name.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return name;
    return name.substr(0, hash);
  }

  // Picks one of three date layouts by where the separators stand, then reads the text behind it.
  // A line with the right separators but a bad number still counts as that layout; it only cannot
  // date a transfer.
  referenceevent read(const std::string& line) {
    if (separator(line)) {
      known = true;
      user.clear();
      return {};
    }
    referencemoment when;
    std::string text;
    // Layouts without seconds leave this true; newer marks the dotted layout, whose new accounts
    // carry a number after the name.
    bool seconds = true, newer = false;
    if (line.size() >= 18 && line[3] == ' ' && line[6] == ' ' && line[11] == ' ' &&
        line[14] == ':' && line[17] == ' ') {
      when = {referencedigits(line.substr(7, 4), 4), referencemonth(line.substr(0, 3)),
              referencedigits(line.substr(4, 2), 2), referencedigits(line.substr(12, 2), 2),
              referencedigits(line.substr(15, 2), 2)};
      text = line.substr(18);
    } else if (line.size() >= 20 && line[4] == '.' && line[7] == '.' && line[10] == ' ' &&
               line[13] == ':' && line[16] == ':' && line[19] == ' ') {
      when = {referencedigits(line.substr(0, 4), 4), referencedigits(line.substr(5, 2), 2),
              referencedigits(line.substr(8, 2), 2), referencedigits(line.substr(11, 2), 2),
              referencedigits(line.substr(14, 2), 2)};
      int second = referencedigits(line.substr(17, 2), 2);
      seconds = second >= 0 && second <= 59;
      newer = true;
      text = line.substr(20);
    } else if (line.size() >= 15 && line[2] == '/' && line[5] == '/' && line[8] == ' ' &&
               line[11] == ':' && line[14] == ' ') {
      int year = referencedigits(line.substr(6, 2), 2);
      // Two digits below 80 fall in the 2000s: 79 is 2079 and 80 is 1980. The -1 of an unreadable
      // year is passed on as it is, since adding 2000 would make it a valid 1999.
      when = {year < 0 ? -1 : year < 80 ? 2000 + year : 1900 + year,
              referencedigits(line.substr(0, 2), 2), referencedigits(line.substr(3, 2), 2),
              referencedigits(line.substr(9, 2), 2), referencedigits(line.substr(12, 2), 2)};
      text = line.substr(15);
    } else {
      return referencespeaks(line) ? referenceevent{"?"} : referenceevent{};
    }
    known = true;
    // No early return for a bad date: a login on such a line still sets the user for the lines
    // after it.
    bool dated = seconds && referenceday(when.year, when.month, when.day) && when.hour >= 0 &&
                 when.hour <= 23 && when.minute >= 0 && when.minute <= 59;
    auto transfer = [&](char tag, const std::string& name) -> referenceevent {
      if (name.empty() || !dated || user.empty()) return {"?"};
      return referenceline(tag, user, name, when);
    };
    // The transfer shapes first.
    if (referencestarts(text, "Downloaded: ")) return transfer('D', referencetrim(text.substr(12)));
    if (referencestarts(text, "Download: ")) {
      std::string name = text.substr(10);
      return referenceends(name, " FAILED") ? referenceevent{} : transfer('D', referencetrim(name));
    }
    if (referencestarts(text, "Download from ")) {
      std::string rest = text.substr(14);
      // The first ": " ends the source, so a later one belongs to the file name.
      std::size_t colon = rest.find(": ");
      return colon == std::string::npos ? referenceevent{"?"}
                                        : transfer('D', referencetrim(rest.substr(colon + 2)));
    }
    if (referencestarts(text, "Uploaded: ")) {
      std::string rest = text.substr(10);
      std::vector<std::size_t> at = referenceplaces(rest, " to ");
      // With " to " in the file name or the area as well, the end of the name cannot be told, and
      // the line is "?".
      return at.size() != 1 ? referenceevent{"?"} : transfer('U', referencetrim(rest.substr(0, at[0])));
    }
    if ((referencestarts(text, "Download of ") && referenceends(text, " FAILED")) ||
        referencestarts(text, "Failed Upload: ") || referenceends(text, " has failed upload test"))
      return {};
    // Tested after the transfer shapes, so a file called "x logged in" does not become the user.
    // The ending is 10 characters long, and something must stand before it.
    if (referenceends(text, " logged in") && text.size() > 10) {
      user = referencetrim(text.substr(0, text.size() - 10));
      return {};
    }
    if (referencestarts(text, "Created Account: ")) {
      user = referencetrim(text.substr(17));
      if (newer) user = withoutnumber(user);
      return {};
    }
    if (!referencestarts(text, "Connect from ") && referencespeaks(text)) return {"?"};
    return {};
  }

  std::vector<referenceevent> readall(const std::vector<std::string>& lines) {
    return referenceeach(*this, lines);
  }
};

// WWIV: a whole log at once. Each instance's lines come in chunks ended by
// empty lines, so after an empty line (but the one right after a logon
// line) the lines may be any open session's: a transfer is its session's
// only where one session surely owns it.
struct referencewwiv {
  struct caller {
    // Taken from ids and not used twice, so it still names the session after others are erased
    // from open, when a pointer or index would not.
    int id = 0;
    // Both are empty when the logon line could not be read; the session is kept all the same.
    std::string user, number;
    // -1 when the logon line names none. A new logon ends the open session with the same value, -1
    // included, so no two open sessions share one.
    int instance = -1;
    referencemoment when;
    bool maybe = false;  // may have ended
  };
  // Who the current lines belong to: the session ownerid, no session, one that has just logged
  // off, or any of those open. Only the first credits a transfer at once and only the last holds
  // it; the other two give "?".
  enum class whose { caller, nobody, ended, uncertain };

  // In order of logon, so the front is the oldest.
  std::vector<caller> open;
  whose owner = whose::nobody;
  int ownerid = 0;
  int ids = 0;
  // toomany is set when an open session had to be dropped and stays set; from then on neither a
  // lone open session nor a "hung up." line proves an owner.
  bool afterlogon = false, toomany = false, known = false;
  std::size_t ends = 0;  // "Logged Off At" read while uncertain, not yet told whose
  // Index in events, then the tag and file of each transfer answered with "held".
  std::vector<std::pair<std::size_t, std::pair<char, std::string>>> waiting;
  std::vector<referenceevent> events;

  caller* find(int id) {
    for (caller& c : open)
      if (c.id == id) return &c;
    return nullptr;
  }

  // Gives the held transfers to c, under its logon moment, or makes each "?" when c is null. Their
  // events are overwritten in place, which keeps one event per line.
  void settle(const caller* c) {
    for (const auto& [index, item] : waiting)
      events[index] = c ? referenceline(item.first, c->user, item.second, c->when) : referenceevent{"?"};
    waiting.clear();
  }

  void end(int id) {
    for (std::size_t i = 0; i < open.size(); ++i) {
      if (open[i].id != id) continue;
      // A session that might have ended now surely has, so it uses up one of the logoffs not yet
      // placed.
      if (open[i].maybe && ends > 0) --ends;
      open.erase(open.begin() + static_cast<long>(i));
      // Keeps the rule that an owner of kind caller is still open, on which transfer relies when
      // it uses find's result unchecked.
      if (owner == whose::caller && ownerid == id) owner = whose::nobody;
      return;
    }
  }

  void endinstance(int instance) {
    // The ids are gathered first because end erases from open, which the loop is walking.
    std::vector<int> gone;
    for (const caller& c : open)
      if (c.instance == instance) gone.push_back(c.id);
    for (int id : gone) end(id);
  }

  // Once there are as many unplaced logoffs as sessions that may have ended, all of those have.
  // With A and B open, one logoff of unknown owner marks both. "A hung up." then clears A, and the
  // one logoff left can only be B's.
  void settleends() {
    std::vector<int> maybe;
    for (const caller& c : open)
      if (c.maybe) maybe.push_back(c.id);
    if (toomany || maybe.empty() || ends < maybe.size()) return;
    for (int id : maybe) end(id);
    ends = 0;
  }

  // Reads the number in brackets at the very end: "TELNET - 1 (2)" gives 2. Without a blank before
  // the bracket, or with anything but one to four digits in it, the answer is -1.
  static int instanceof(const std::string& line) {
    if (line.size() < 4 || line.back() != ')') return -1;
    std::size_t open = line.rfind('(');
    if (open == std::string::npos || open == 0 || line[open - 1] != ' ') return -1;
    return referencedigits(line.substr(open + 1, line.size() - open - 2), 4);
  }

  referenceevent logon(const std::string& line, const std::string& text) {
    // No later line can claim the held transfers once a new session begins.
    settle(nullptr);
    int instance = instanceof(line);
    // An instance serves one caller at a time, so a new logon there ends the earlier session even
    // without a logoff line.
    endinstance(instance);
    if (open.size() >= 64) {
      toomany = true;
      end(open.front().id);
    }
    caller c;
    c.id = ++ids;
    c.instance = instance;
    referenceevent result{"?"};
    // A name may hold " #" itself, so each place is tried until one is followed by digits, a blank
    // and "HH:MM:SS MM/DD/YYYY". The first that fits the shape decides: if its date or hour is
    // impossible, the line stays "?" and no later place is tried.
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
      std::string name = referencetrim(text.substr(0, at));
      if (referenceday(moment.year, moment.month, moment.day) && hour <= 23 && minute <= 59 &&
          !name.empty()) {
        result = {};
        known = true;
        c.user = name;
        c.number = text.substr(at + 2, stop - at - 2);
        c.when = moment;
      }
      break;
    }
    // Kept even when the line was not understood, so that its transfers become "?" and do not go
    // to another session.
    open.push_back(c);
    owner = whose::caller;
    ownerid = c.id;
    // The empty line right after a logon does not end the chunk, and read uses this to pass over
    // it.
    afterlogon = true;
    return result;
  }

  referenceevent transfer(std::size_t index, char tag, const std::string& quoted) {
    std::string file = referencetrim(referenceunpad(quoted));
    if (file.empty()) return {"?"};
    if (owner == whose::caller) {
      const caller* c = find(ownerid);
      if (c->user.empty()) return {"?"};
      return referenceline(tag, c->user, file, c->when);
    }
    // Beyond 256 held transfers a further one is "?" at once.
    if (owner != whose::uncertain || waiting.size() >= 256) return {"?"};
    waiting.push_back({index, {tag, file}});
    return {"held"};
  }

  static bool quoted(const std::string& from, std::string& name, std::size_t& after) {
    if (from.empty() || (from[0] != '\'' && from[0] != '"')) return false;
    // The name ends at the same quote that opened it, so a name in double quotes may hold an
    // apostrophe. after is the index behind the closing quote.
    std::size_t close = from.find(from[0], 1);
    if (close == std::string::npos) return false;
    name = from.substr(1, close - 1);
    after = close + 1;
    return true;
  }

  referenceevent read(std::size_t index, const std::string& line) {
    if (line.empty()) {
      if (afterlogon) {
        afterlogon = false;
        return {};
      }
      // The chunk ends here without a line that named its caller, so what is still held has no
      // owner.
      settle(nullptr);
      if (open.empty() && !toomany) {
        owner = whose::nobody;
      } else if (open.size() == 1 && !toomany && !open[0].maybe) {
        owner = whose::caller;
        ownerid = open[0].id;
      } else {
        owner = whose::uncertain;
      }
      return {};
    }
    afterlogon = false;
    if (std::isdigit(static_cast<unsigned char>(line[0]))) {
      std::size_t colon = 0;
      while (colon < line.size() && std::isdigit(static_cast<unsigned char>(line[colon]))) ++colon;
      if (line.compare(colon, 2, ": ") == 0) return logon(line, line.substr(colon + 2));
    }
    std::size_t first = line.find_first_not_of(' ');
    std::string text = first == std::string::npos ? "" : line.substr(first);
    std::string name;
    std::size_t after = 0;
    if (line[0] == ' ') {
      if (referencestarts(text, "Downloaded ")) {
        std::string rest = text.substr(11);
        if (quoted(rest, name, after)) return transfer(index, 'D', name);
        if (referencestarts(rest, "E-mail") || referencestarts(rest, "message")) return {};
        std::size_t digits = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
        // An attachment to mail, such as "12k of attached file ", is no transfer from the file
        // areas.
        if (digits > 0 && rest.compare(digits, 19, "k of attached file ") == 0) return {};
        return {"?"};
      }
      if (referencestarts(text, "+ '") || referencestarts(text, "+ \"")) {
        std::string rest = text.substr(2);
        if (!quoted(rest, name, after)) return {"?"};
        std::string tail = rest.substr(after);
        if (tail == " uploaded on" || referencestarts(tail, " uploaded on ")) return transfer(index, 'U', name);
        if (tail == " posted on" || referencestarts(tail, " posted on ")) return {};
        return {"?"};
      }
      if (referencestarts(text, "Logged Off At ")) {
        known = true;
        // Comes before the owner changes: a logoff line names nobody, so it cannot settle held
        // transfers for a caller.
        settle(nullptr);
        if (owner == whose::caller) {
          end(ownerid);
          owner = whose::ended;
        } else if (owner == whose::uncertain) {
          // Any open session may be the one that left, so all are marked and the logoff is counted
          // until settleends can place it.
          for (caller& c : open) c.maybe = true;
          ++ends;
          settleends();
          owner = whose::ended;
        }
        return {};
      }
      if (referenceends(text, " hung up.")) {
        std::string who = text.substr(0, text.size() - 9);
        // Only in an uncertain chunk does the name tell something new.
        if (owner != whose::uncertain || toomany) return {};
        std::vector<int> named;
        for (const caller& c : open)
          if (!c.user.empty() && who == c.user + " #" + c.number) named.push_back(c.id);
        // Two open sessions with the same name and number leave the owner open, so nothing is
        // settled.
        if (named.size() != 1) return {};
        caller* c = find(named[0]);
        // The line shows this session was still there, so the earlier unplaced logoffs belong to
        // others; settleends can then close those.
        c->maybe = false;
        owner = whose::caller;
        ownerid = c->id;
        settle(c);
        settleends();
        return {};
      }
    }
    std::size_t inst = text.find(", inst ");
    if (inst != std::string::npos) {
      std::size_t stop = inst + 7;
      while (stop < text.size() && std::isdigit(static_cast<unsigned char>(text[stop]))) ++stop;
      int instance = referencedigits(text.substr(inst + 7, stop - inst - 7), 4);
      if (instance >= 0 && (text.compare(stop, 15, ", brought up at") == 0 ||
                            text.compare(stop, 15, ", taken down at") == 0)) {
        known = true;
        settle(nullptr);
        // An instance that comes up or goes down has no caller left on it.
        endinstance(instance);
        owner = whose::nobody;
        return {};
      }
    }
    for (const char* start : {"Tried D/L ", "Error transferring ", "###", "***", "->"})
      if (referencestarts(text, start)) return {};
    std::size_t blank = text.find(' ');
    if (blank != std::string::npos &&
        (text.compare(blank + 1, 18, "Download: Files - ") == 0 ||
         text.compare(blank + 1, 16, "Upload: Files - ") == 0))
      return {};
    return referencespeaks(text) ? referenceevent{"?"} : referenceevent{};
  }

  std::vector<referenceevent> readall(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The event is added before the line is read, so index i exists for as long as the line may
      // be held. An overlong line skips read and neither ends a chunk nor changes the owner.
      events.push_back({});
      events[i] = lines[i] == "\n" ? referenceevent{"?"} : read(i, lines[i]);
    }
    // Transfers still held at the end of the log have no line left to claim them and become "?".
    settle(nullptr);
    return events;
  }
};
