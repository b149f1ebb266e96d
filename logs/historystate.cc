/*
 * Turns the update state into text and back, with one set of helpers that write words and one that
 * read them. Writing goes straight down the state: the transfer log's line, the optional moment,
 * then each log with its facts and its reader's session. Reading cuts each line into words, picks
 * the fact by the first word and fills the log begun last. A log can only be judged once all its
 * lines are in, so it is checked when the next one begins or the text ends. Whatever one side
 * writes the other must accept, so the two change together.
 */
#include "logs/historystate.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/calendar.h"
#include "text/escape.h"

namespace {

// Compared whole when read, so any change here makes every state already on disk unreadable. The
// header after it can change freely, as long as each of its lines begins with '#'.
constexpr std::string_view firstline = "boardlog state 1";
constexpr std::string_view header =
    "# boardlog --update: how far each log has been read into the transfer log\n"
    "# beside this file, so that every transfer is written to it once. A run\n"
    "# replaces this file whole; see man boardlog, \"The state file\".\n";

// ---- Writing

void putnumber(std::string& out, std::uint64_t value) {
  // The put helpers write the blank before their value, so a caller writes the key bare and chains
  // them.
  out += ' ';
  out += std::to_string(value);
}

void puthex(std::string& out, std::uint64_t value) {
  static constexpr char digits[] = "0123456789abcdef";
  out += ' ';
  // All sixteen digits are written, leading zeros too, because readhex takes no other length: 255
  // becomes 00000000000000ff.
  for (int shift = 60; shift >= 0; shift -= 4) out += digits[(value >> shift) & 15];
}

void putyes(std::string& out, bool yes) { out += yes ? " yes" : " no"; }

void putday(std::string& out, const logday& day) {
  out += ' ';
  appendisodate(out, day);
}

void putstamp(std::string& out, stamp when) {
  putday(out, dayof(when));
  // The minutes since midnight, cut into four digits: 1385 gives 2, 3, 0 and 5, so 23:05. This
  // holds for stamps from 0 on, the ones readstamp takes back.
  int minutes = static_cast<int>(when % minutesperday);
  out += ' ';
  out += static_cast<char>('0' + minutes / 600);
  out += static_cast<char>('0' + minutes / 60 % 10);
  out += ':';
  out += static_cast<char>('0' + minutes % 60 / 10);
  out += static_cast<char>('0' + minutes % 10);
}

// A name in double quotes: a control byte, DEL, the quote and the
// backslash as \xNN; every other byte (code page 437, UTF-8) as it is.
void putquoted(std::string& out, std::string_view text) {
  out += " \"";
  for (char letter : text) {
    // Where char is signed, a byte from 0x80 on would be negative, pass for a control byte and be
    // escaped.
    unsigned char byte = static_cast<unsigned char>(letter);
    if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') appendhexescape(out, byte);
    else out += letter;
  }
  out += '"';
}

// Indexed by the value of wwivowner when writing and searched for that index when reading. The
// order must follow the enum's.
constexpr std::array<std::string_view, 4> ownerwords = {"caller", "nobody", "ended", "uncertain"};

void putsession(std::string& out, const historylog& log) {
  const logstate& state = log.state;
  // Only the session of the log's own format is written; what state holds for the other formats is
  // dropped.
  switch (log.format) {
    case logformat::synchronet:
      out += "synchronet";
      putyes(out, state.synchronet.dated);
      putstamp(out, state.synchronet.when);
      putquoted(out, state.synchronet.user);
      putyes(out, state.synchronet.known);
      out += '\n';
      return;
    case logformat::mystic:
      out += "mystic";
      putquoted(out, state.mystic.user);
      putyes(out, state.mystic.known);
      out += '\n';
      return;
    case logformat::wwiv: {
      const wwivsession& session = state.wwiv;
      out += "wwiv ";
      out += ownerwords[static_cast<std::size_t>(session.whose)];
      putnumber(out, session.owner);
      putyes(out, session.afterlogon);
      putyes(out, session.toomany);
      putnumber(out, session.unsettledends);
      putyes(out, session.known);
      out += '\n';
      // Written in the order of open, because session.owner is an index into it and the reading
      // rebuilds it line by line.
      for (const wwivcaller& caller : session.open) {
        out += "caller";
        putquoted(out, caller.user);
        putquoted(out, caller.number);
        out += ' ';
        // Not putnumber: an instance may be -1, which as an unsigned number would come out as
        // 18446744073709551615.
        out += std::to_string(caller.instance);
        putstamp(out, caller.when);
        putyes(out, caller.mayhaveended);
        out += '\n';
      }
      for (const wwivwaiting& each : session.waiting) {
        out += "waiting";
        putnumber(out, each.lineno);
        out += ' ';
        out += each.tag;
        putquoted(out, each.file);
        out += '\n';
      }
      return;
    }
  }
}

// ---- Reading

// A line cut into its words: bare words, and names in double quotes with
// their \xNN escapes undone.
bool splitwords(std::string_view line, std::vector<std::string>& words) {
  words.clear();
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    std::string word;
    // A bare word ends at a blank or at a quote, so it can't contain a quote itself. That keeps
    // the quote put before names below unambiguous.
    if (line[at] != '"') {
      while (at < line.size() && line[at] != ' ' && line[at] != '"') word += line[at++];
      words.push_back(std::move(word));
      continue;
    }
    ++at;
    for (;;) {
      if (at == line.size()) return false;
      unsigned char byte = static_cast<unsigned char>(line[at]);
      if (byte == '"') break;
      // putquoted escapes these bytes, so a raw one can't come from a state written here.
      if (byte < 0x20 || byte == 0x7F) return false;
      if (byte != '\\') {
        word += line[at++];
        continue;
      }
      auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      };
      // The backslash, the x and two digits must all lie within the line. \x22 gives 2 * 16 + 2 =
      // 34, a quote that belongs to the name and doesn't end it.
      if (at + 3 >= line.size() || line[at + 1] != 'x') return false;
      int high = hex(line[at + 2]), low = hex(line[at + 3]);
      if (high < 0 || low < 0) return false;
      word += static_cast<char>(high * 16 + low);
      at += 4;
    }
    ++at;  // the closing quote, which a blank or the line's end follows
    if (at < line.size() && line[at] != ' ') return false;
    words.push_back("\"" + word);  // a leading quote marks a name
  }
  return true;
}

bool readnumber(const std::string& word, std::uint64_t& value) {
  // The largest 64-bit number has 20 digits.
  if (word.empty() || word.size() > 20) return false;
  value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as the product would wrap round unseen. After 1844674407370955161
    // a 5 still fits (the limit is that very number), while a 6 lowers the limit by one and is
    // refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

bool readsize(const std::string& word, std::size_t& value) {
  std::uint64_t wide = 0;
  // Matters where size_t is narrower than 64 bits: the cast would cut the number short.
  if (!readnumber(word, wide) || wide > SIZE_MAX) return false;
  value = static_cast<std::size_t>(wide);
  return true;
}

bool readhex(const std::string& word, std::uint64_t& value) {
  // Sixteen digits fill 64 bits exactly, so the loop needs no test for overflow.
  if (word.size() != 16) return false;
  value = 0;
  for (char c : word) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return true;
}

bool readyes(const std::string& word, bool& value) {
  if (word != "yes" && word != "no") return false;
  value = word == "yes";
  return true;
}

bool readname(const std::string& word, std::string& value) {
  // Refuses a bare word where a name belongs. An empty name arrives as the quote alone and is
  // accepted as empty.
  if (word.empty() || word[0] != '"') return false;
  value = word.substr(1);
  return true;
}

// "YYYY-MM-DD HH:MM", two words from first: a moment from 1 March of the
// year 0 on (no reader's stamp is earlier; the one of no moment is that).
bool readstamp(const std::vector<std::string>& words, std::size_t first, stamp& when) {
  logday day;
  if (first + 1 >= words.size() || !readisodate(words[first], day)) return false;
  const std::string& clock = words[first + 1];
  if (clock.size() != 5 || clock[2] != ':') return false;
  int hour = digitsvalue(std::string_view(clock).substr(0, 2), 2);
  int minute = digitsvalue(std::string_view(clock).substr(3, 2), 2);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  when = makestamp(day, hour, minute);
  return when >= 0;
}

bool readformat(const std::string& word, logformat& format) {
  std::optional<logformat> named = formatnamed(word);
  if (!named) return false;
  format = *named;
  return true;
}

// What a log's lines tell of it; each must be there once, its session's
// lines may be left out.
struct logparts {
  // Set when a line's key is met, so a second such line is refused, and reset for each new log.
  bool identity = false, read = false, head = false, tail = false, seen = false;
  bool complete() const { return identity && read && head && tail && seen; }
};

// One line of a log's part of the state.
bool readlogline(const std::vector<std::string>& words, historylog& log, logparts& parts) {
  // The caller makes sure there is at least one word. Values go straight into log, even from a
  // line refused halfway; that does no harm, as one refused line refuses the whole state.
  const std::string& key = words[0];
  const std::size_t count = words.size();
  logstate& state = log.state;
  if (key == "identity") {
    if (parts.identity) return false;
    parts.identity = true;
    if (count == 2 && words[1] == "none") return true;
    log.identity.known = true;
    return count == 3 && readnumber(words[1], log.identity.volume) &&
           readnumber(words[2], log.identity.file);
  }
  if (key == "read") {
    if (parts.read) return false;
    parts.read = true;
    return count == 4 && readnumber(words[1], state.offset) && readnumber(words[2], state.lineno) &&
           readyes(words[3], state.anylines);
  }
  if (key == "head" || key == "tail") {
    bool& seenpart = key == "head" ? parts.head : parts.tail;
    if (seenpart) return false;
    seenpart = true;
    std::uint64_t& length = key == "head" ? log.print.headlength : log.print.taillength;
    std::uint64_t& hash = key == "head" ? log.print.headhash : log.print.tailhash;
    return count == 3 && readnumber(words[1], length) && readhex(words[2], hash);
  }
  if (key == "seen") {
    if (parts.seen) return false;
    parts.seen = true;
    return count == 2 && readisodate(words[1], log.seen);
  }
  if (key == "synchronet") {
    synchronetsession& session = state.synchronet;
    // Six words, because the stamp takes two of them: key, dated, date, time, user, known.
    return count == 6 && readyes(words[1], session.dated) && readstamp(words, 2, session.when) &&
           readname(words[4], session.user) && readyes(words[5], session.known);
  }
  if (key == "mystic") {
    return count == 3 && readname(words[1], state.mystic.user) &&
           readyes(words[2], state.mystic.known);
  }
  if (key == "wwiv") {
    wwivsession& session = state.wwiv;
    // Runs to the size of ownerwords when the word is unknown or absent; the test below must
    // refuse that before the cast.
    std::size_t whose = 0;
    while (whose < ownerwords.size() && (count < 2 || words[1] != ownerwords[whose])) ++whose;
    if (count != 7 || whose == ownerwords.size()) return false;
    session.whose = static_cast<wwivowner>(whose);
    // The owner's range can't be tested yet, as the caller lines it points into come after this
    // one. logsound does it.
    return readsize(words[2], session.owner) && readyes(words[3], session.afterlogon) &&
           readyes(words[4], session.toomany) && readsize(words[5], session.unsettledends) &&
           readyes(words[6], session.known);
  }
  if (key == "caller") {
    wwivcaller caller;
    std::uint64_t instance = 0;
    // readnumber takes digits alone, so the -1 that putsession may write is matched as text.
    bool none = count > 3 && words[3] == "-1";
    if (count != 7 || !readname(words[1], caller.user) || !readname(words[2], caller.number) ||
        (!none && (!readnumber(words[3], instance) || instance > 9999)) ||
        !readstamp(words, 4, caller.when) || !readyes(words[6], caller.mayhaveended))
      return false;
    caller.instance = none ? -1 : static_cast<int>(instance);
    if (state.wwiv.open.size() >= mostwwivopen) return false;
    state.wwiv.open.push_back(std::move(caller));
    return true;
  }
  if (key == "waiting") {
    wwivwaiting each;
    // Both tags are one letter, so taking the first character below loses nothing.
    if (count != 4 || !readnumber(words[1], each.lineno) || (words[2] != "D" && words[2] != "U") ||
        !readname(words[3], each.file))
      return false;
    each.tag = words[2][0];
    if (state.wwiv.waiting.size() >= mostwwivwaiting) return false;
    state.wwiv.waiting.push_back(std::move(each));
    return true;
  }
  // An unknown key refuses the state instead of being passed over.
  return false;
}

// Whether a log's part is whole and could have been left by a run: its
// fingerprint is of the bytes read, and its reader's state is one a reader
// can go on from.
bool logsound(const historylog& log, const logparts& parts) {
  // A log shorter than the window is hashed whole: with 100 bytes read and a larger window, head
  // and tail must both say 100. An offset of 0 is refused, and an owner counts only when whose is
  // caller; with no caller open, no owner passes.
  const std::uint64_t window = std::min(log.state.offset, fingerprintwindow);
  const wwivsession& wwiv = log.state.wwiv;
  return parts.complete() && log.state.offset > 0 && log.print.headlength == window &&
         log.print.taillength == window &&
         (wwiv.whose != wwivowner::caller || wwiv.owner < wwiv.open.size());
}

}  // namespace

std::string writehistorystate(const historystate& state) {
  std::string out(firstline);
  out += '\n';
  out += header;
  // This line must precede the logs, and so must the after line: readhistorystate refuses them in
  // another order.
  out += "transferlog";
  putnumber(out, state.length);
  putnumber(out, state.taillength);
  puthex(out, state.tailhash);
  out += '\n';
  if (state.after) {
    out += "after";
    putstamp(out, *state.after);
    out += '\n';
  }
  for (const historylog& log : state.logs) {
    out += "log ";
    out += nameofformat(log.format);
    putquoted(out, log.path);
    out += "\nidentity";
    if (log.identity.known) {
      putnumber(out, log.identity.volume);
      putnumber(out, log.identity.file);
    } else {
      out += " none";
    }
    out += "\nread";
    putnumber(out, log.state.offset);
    putnumber(out, log.state.lineno);
    putyes(out, log.state.anylines);
    out += "\nhead";
    putnumber(out, log.print.headlength);
    puthex(out, log.print.headhash);
    out += "\ntail";
    putnumber(out, log.print.taillength);
    puthex(out, log.print.tailhash);
    out += "\nseen";
    putday(out, log.seen);
    out += '\n';
    putsession(out, log);
  }
  return out;
}

bool readhistorystate(std::string_view text, historystate& state, std::string& error) {
  // Whatever state held is gone even when the reading fails, and after a failure it may be half
  // filled.
  state = historystate();
  std::vector<std::string> words;
  std::size_t lineno = 0;
  bool begun = false, hastransferlog = false;
  logparts parts;
  auto wrong = [&] {
    error = "line " + std::to_string(lineno) + ": not understood";
    return false;
  };
  // Judges the log begun last by parts, which describes that log alone. With no log yet there is
  // nothing to judge.
  auto logdone = [&] { return state.logs.empty() || logsound(state.logs.back(), parts); };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a last LF, end is npos, and npos + 1 is 0: nothing would be removed and the loop
    // would not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counts passed-over lines too, so the number in an error is the one an editor shows.
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (!begun) {
      if (line != firstline) {
        error = "not boardlog's state";
        return false;
      }
      begun = true;
      continue;
    }
    // A line of blanks alone yields no words, and words[0] below needs one.
    if (!splitwords(line, words) || words.empty()) return wrong();
    const std::string& key = words[0];
    if (key == "transferlog") {
      // An empty transfer log has length 0 and tail length 0; one of 100 bytes, with a larger
      // window, has 100 and 100.
      if (hastransferlog || !state.logs.empty() || words.size() != 4 ||
          !readnumber(words[1], state.length) || !readnumber(words[2], state.taillength) ||
          !readhex(words[3], state.tailhash) ||
          state.taillength != std::min(state.length, fingerprintwindow))
        return wrong();
      hastransferlog = true;
    } else if (key == "after") {
      stamp when = 0;
      if (state.after || !state.logs.empty() || words.size() != 3 || !readstamp(words, 1, when))
        return wrong();
      state.after = when;
    } else if (key == "log") {
      // The transfer log's line comes first, and the log before is whole.
      if (!hastransferlog || !logdone()) return wrong();
      historylog log;
      if (words.size() != 3 || !readformat(words[1], log.format) || !readname(words[2], log.path))
        return wrong();
      state.logs.push_back(std::move(log));
      // Reset only now, since logdone above still needed the parts of the log before.
      parts = logparts();
    } else if (state.logs.empty() || !readlogline(words, state.logs.back(), parts)) {
      return wrong();
    }
  }
  if (!begun) {
    error = "not boardlog's state";
    return false;
  }
  // No further log line follows the last log, so it is judged here. This catches a text that ends
  // between two lines of a log's facts.
  if (!hastransferlog || !logdone()) {
    error = "cut short";
    return false;
  }
  return true;
}
