/*
 * Tells whether a transfer can stand as one log line and writes it as one. The appending functions
 * test nothing themselves, so unwritable has to be asked first. The date text stays in a datecache
 * between calls and is formatted again only when the day changes.
 */
#include "logs/transferline.h"

#include <cstring>

namespace {

// "(D)," ",MM-DD-YYYY," "HH:MM,"
constexpr std::size_t fixedpart = 4 + 12 + 6;

// What in a name the programs would read back otherwise: 1 a comma, 2 a
// CR, LF or Ctrl-Z; 0 for every other byte.
struct badbytes {
  unsigned char kind[256] = {};
  constexpr badbytes() {
    kind[static_cast<unsigned char>(',')] = 1;
    kind[static_cast<unsigned char>('\r')] = 2;
    kind[static_cast<unsigned char>('\n')] = 2;
    kind[26] = 2;  // Ctrl-Z
  }
};
constexpr badbytes bad;

// The kinds of byte name holds, one bit each.
int kinds(std::string_view name) {
  int found = 0;
  // Without the cast, a byte above 127 would be a negative index where char is signed.
  for (char c : name) found |= bad.kind[static_cast<unsigned char>(c)];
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
    // The year is written as two pairs: 2025 gives 20 and 25.
    puttwo(dates.text + 6, date.year / 100);
    puttwo(dates.text + 8, date.year % 100);
    dates.day = day;
  }
  // Minutes into the day: 09:14 is 554, written below as 554 / 60 = 9 and 554 % 60 = 14.
  int minutes = static_cast<int>(item.when % minutesperday);
  // One resize and plain copies: this runs once for every transfer.
  std::size_t start = out.size();
  // The 2 is for CR LF. The copies below fill exactly this many bytes, so a change to the line's
  // form must change this sum too.
  out.resize(start + fixedpart + item.user.size() + item.file.size() + 2);
  char* at = out.data() + start;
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
}

void appendtransferline(std::string& out, const transfer& item) {
  datecache dates;
  appendtransferline(out, item, dates);
}
