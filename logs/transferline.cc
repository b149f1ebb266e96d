#include "logs/transferline.h"

#include <cstdint>
#include <cstring>

namespace {

// "(D)," ",MM-DD-YYYY," "HH:MM,"
constexpr std::size_t fixedpart = 4 + 12 + 6;

constexpr std::uint64_t ones = 0x0101010101010101ull;

// Whether a byte of word is zero: exact, never a false one.
bool anyzero(std::uint64_t word) { return ((word - ones) & ~word & (ones << 7)) != 0; }

// What in a name the programs would read back otherwise, one bit each: 1
// a comma, 2 a CR, LF or Ctrl-Z. It runs for every transfer: eight bytes
// at a time, the last eight overlapping those before.
int kinds(std::string_view name) {
  int found = 0;
  if (name.size() < 8) {
    for (char c : name) {
      if (c == ',') found |= 1;
      if (c == '\r' || c == '\n' || c == 26) found |= 2;
    }
    return found;
  }
  auto test = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, sizeof word);
    if (anyzero(word ^ (ones * ','))) found |= 1;
    if (anyzero(word ^ (ones * '\r')) || anyzero(word ^ (ones * '\n')) || anyzero(word ^ (ones * 26)))
      found |= 2;
  };
  for (std::size_t at = 0; at + 8 <= name.size(); at += 8) test(at);
  if (name.size() % 8 != 0) test(name.size() - 8);
  return found;
}

// Holds for 0 to 99 only: a larger value would give a first character past '9'.
void puttwo(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string_view unwritable(const transfer& item) {
  if (item.user.empty()) return "an empty user name";
  if (item.file.empty()) return "an empty file name";
  int user = kinds(item.user);
  int file = kinds(item.file);
  // A name may have both bits set; a comma in either name is reported before any control byte.
  if (user & 1) return "a comma in the user name";
  if (file & 1) return "a comma in the file name";
  if (user & 2) return "a CR, LF or Ctrl-Z in the user name";
  if (file & 2) return "a CR, LF or Ctrl-Z in the file name";
  // The fixed part is 22 characters, which leaves 76 for the two names together; CR LF is not
  // counted.
  if (fixedpart + item.user.size() + item.file.size() > longesttransferline)
    return "names too long for one transfer-log line";
  return {};
}

void appendtransferline(std::string& out, const transfer& item, datecache& dates) {
  stamp day = item.when / minutesperday;
  if (day != dates.day) {
    logday date = dayof(item.when);
    puttwo(dates.text, date.month);
    dates.text[2] = '-';
    puttwo(dates.text + 3, date.day);
    dates.text[5] = '-';
    puttwo(dates.text + 6, date.year / 100);
    puttwo(dates.text + 8, date.year % 100);
    dates.day = day;
  }
  int minutes = static_cast<int>(item.when % minutesperday);
  // Put together in place and appended at once: this runs once for every
  // transfer. A line longer than the room is one the programs cannot read,
  // never written; it is put together in a string of its own.
  std::size_t length = fixedpart + item.user.size() + item.file.size() + 2;
  char room[128];
  std::string longer;
  char* line = room;
  if (length > sizeof room) {
    longer.resize(length);
    line = longer.data();
  }
  char* at = line;
  at[0] = '(';
  at[1] = item.tag;
  at[2] = ')';
  at[3] = ',';
  at += 4;
  std::memcpy(at, item.user.data(), item.user.size());
  at += item.user.size();
  *at++ = ',';
  std::memcpy(at, dates.text, 10);
  at += 10;
  *at++ = ',';
  puttwo(at, minutes / 60);
  at[2] = ':';
  puttwo(at + 3, minutes % 60);
  at[5] = ',';
  at += 6;
  std::memcpy(at, item.file.data(), item.file.size());
  at += item.file.size();
  at[0] = '\r';
  at[1] = '\n';
  out.append(line, length);
}

void appendtransferline(std::string& out, const transfer& item) {
  datecache dates;
  appendtransferline(out, item, dates);
}
