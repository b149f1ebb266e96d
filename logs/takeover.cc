/*
 * Finds the moment of a transfer log's last line from the bytes at its end. readtakeover strips
 * trailing line ends and cuts out the last line, and transferstamp checks its fields and makes the
 * stamp.
 */
#include "logs/takeover.h"

#include "logs/transferline.h"

namespace {

// The next field of line, up to a comma or its end.
std::string_view nextfield(std::string_view& line) {
  std::size_t comma = line.find(',');
  std::string_view field = line.substr(0, comma);
  // Without a comma the line is left empty, so later calls give empty fields.
  line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
  return field;
}

std::optional<stamp> transferstamp(std::string_view line) {
  if (line.size() > longesttransferline) return std::nullopt;
  std::string_view tag = nextfield(line);
  std::string_view user = nextfield(line);
  std::string_view date = nextfield(line);
  std::string_view clock = nextfield(line);
  // After four fields, line holds the file name, commas included.
  if ((tag != "(D)" && tag != "(U)") || user.empty() || line.empty()) return std::nullopt;
  // These fixed lengths also keep each substr below in range.
  if (date.size() != 10 || date[2] != '-' || date[5] != '-' || clock.size() != 5 || clock[2] != ':')
    return std::nullopt;
  logday day{digitsvalue(date.substr(6, 4), 4), digitsvalue(date.substr(0, 2), 2),
             digitsvalue(date.substr(3, 2), 2)};
  int hour = digitsvalue(clock.substr(0, 2), 2);
  int minute = digitsvalue(clock.substr(3, 2), 2);
  if (!realday(day.year, day.month, day.day) || hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return std::nullopt;
  return makestamp(day, hour, minute);
}

}  // namespace

takenover readtakeover(std::string_view tail, bool whole) {
  takenover found;
  // Must be taken before the loop below strips the line end.
  found.lineended = tail.empty() || tail.back() == '\n';
  // The line ends and empty lines after the last line stand for nothing.
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.remove_suffix(1);
  if (tail.empty()) {
    // A tail of line ends alone means an empty log only when it is the whole log.
    found.read = whole;
    return found;
  }
  std::size_t lf = tail.rfind('\n');
  if (lf == std::string_view::npos && !whole) {
    found.read = false;  // a line longer than any transfer line
    return found;
  }
  std::string_view line = tail.substr(lf == std::string_view::npos ? 0 : lf + 1);
  // Without an LF the tail is the whole log here, so the line may open with a byte order mark.
  if (lf == std::string_view::npos && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  found.upto = transferstamp(line);
  found.read = found.upto.has_value();
  return found;
}
