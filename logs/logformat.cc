/*
 * Tells from a file's name alone whether it is a log of a format, and holds the texts each format
 * goes by. namedrotated tries namedlog on the whole name first and cuts a number off its end only
 * when that fails. A name that fits nothing comes back as a default logname, with ours false.
 */
#include "logs/logformat.h"

namespace {

bool endslog(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view end = name.substr(name.size() - 4);
  return end[0] == '.' && (end[1] == 'l' || end[1] == 'L') && (end[2] == 'o' || end[2] == 'O') &&
         (end[3] == 'g' || end[3] == 'G');
}

bool alldigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// "MMDDYY.log" or "YYMMDD.log" as the day it names.
logname dailyname(std::string_view name, bool yearfirst) {
  logname found;
  if (name.size() != 10 || !endslog(name) || !alldigits(name.substr(0, 6))) return found;
  int first = digitsvalue(name.substr(0, 2), 2);
  int second = digitsvalue(name.substr(2, 2), 2);
  int third = digitsvalue(name.substr(4, 2), 2);
  // 010625.log is January 6 of year 25 with yearfirst false, and June 25 of year 01 with it true,
  // so the format has to be known beforehand.
  logday day = yearfirst ? logday{fullyear(first), second, third}
                         : logday{fullyear(third), first, second};
  // Six digits need not make a day: 023025.log would be February 30.
  if (!realday(day.year, day.month, day.day)) return found;
  found.ours = found.daily = true;
  found.day = day;
  return found;
}

}  // namespace

namespace {

struct formatname {
  std::string_view name;     // on the command line and in the state file
  std::string_view package;  // in a message
  logformat format;
};
constexpr formatname formatnames[] = {{"synchronet", "Synchronet", logformat::synchronet},
                                      {"mystic", "Mystic", logformat::mystic},
                                      {"wwiv", "WWIV", logformat::wwiv}};

}  // namespace

std::optional<logformat> formatnamed(std::string_view name) {
  for (const formatname& each : formatnames)
    if (each.name == name) return each.format;
  return std::nullopt;
}

std::string_view nameofformat(logformat format) {
  for (const formatname& each : formatnames)
    if (each.format == format) return each.name;
  return {};
}

std::string_view packagename(logformat format) {
  for (const formatname& each : formatnames)
    if (each.format == format) return each.package;
  return {};
}

logname namedlog(logformat format, std::string_view name) {
  switch (format) {
    case logformat::synchronet: return dailyname(name, false);
    case logformat::wwiv: return dailyname(name, true);
    case logformat::mystic: {
      logname found;
      // endslog must come before the subtraction: a name that passes both tests has at least 8
      // characters, so size - 8 cannot wrap. "node.log" leaves no digits and is refused.
      if (name.starts_with("node") && endslog(name) && alldigits(name.substr(4, name.size() - 8)))
        found.ours = true;
      if (name.starts_with("sysop.") && alldigits(name.substr(6))) found.ours = true;
      return found;
    }
  }
  return {};
}

logname namedrotated(logformat format, std::string_view name, int& rotation) {
  rotation = 0;
  logname found = namedlog(format, name);
  // "sysop.3" ends here with rotation 0, its number being part of the name; "sysop.3.1" goes on
  // and is cut into "sysop.3" and 1.
  if (found.ours) return found;
  std::size_t dot = name.rfind('.');
  // A leading zero is refused, so a rotation has one spelling: "node1.log.1", not "node1.log.01".
  if (dot == std::string_view::npos || dot + 1 == name.size() || name[dot + 1] == '0') return {};
  int number = digitsvalue(name.substr(dot + 1), 3);
  if (number < 1) return {};
  found = namedlog(format, name.substr(0, dot));
  if (found.ours) rotation = number;
  return found;
}

std::string_view lognames(logformat format) {
  switch (format) {
    case logformat::synchronet: return "MMDDYY.log";
    case logformat::wwiv: return "YYMMDD.log";
    case logformat::mystic: return "node<N>.log or sysop.<N>";
  }
  return {};
}
