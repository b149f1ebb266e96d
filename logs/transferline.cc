#include "logs/transferline.h"

namespace {

// "(D)," ",MM-DD-YYYY," "HH:MM,"
constexpr std::size_t fixedpart = 4 + 12 + 6;

bool holdsbreak(std::string_view name) {
  return name.find_first_of(std::string_view("\r\n\x1a", 3)) != std::string_view::npos;
}

void appendtwo(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string_view unwritable(const transfer& item) {
  if (item.user.empty()) return "an empty user name";
  if (item.file.empty()) return "an empty file name";
  if (item.user.find(',') != std::string::npos) return "a comma in the user name";
  if (item.file.find(',') != std::string::npos) return "a comma in the file name";
  if (holdsbreak(item.user)) return "a CR, LF or Ctrl-Z in the user name";
  if (holdsbreak(item.file)) return "a CR, LF or Ctrl-Z in the file name";
  if (fixedpart + item.user.size() + item.file.size() > longesttransferline)
    return "names too long for one transfer-log line";
  return {};
}

void appendtransferline(std::string& out, const transfer& item) {
  logday day = dayof(item.when);
  int minutes = static_cast<int>(item.when % minutesperday);
  out += '(';
  out += item.tag;
  out += "),";
  out += item.user;
  out += ',';
  appendtwo(out, day.month);
  out += '-';
  appendtwo(out, day.day);
  out += '-';
  appendtwo(out, day.year / 100);
  appendtwo(out, day.year % 100);
  out += ',';
  appendtwo(out, minutes / 60);
  out += ':';
  appendtwo(out, minutes % 60);
  out += ',';
  out += item.file;
  out += "\r\n";
}
