#include "platform/headlessconsole.h"

#include <charconv>

#include "platform/writeall.h"

namespace {

// A stderr that fails has nowhere left to report to.
void writestderr(std::string_view text) { writeall(2, text); }

}  // namespace

headlessconsole::headlessconsole(std::function<void(std::string_view)> sink)
    : out(sink ? std::move(sink) : writestderr) {}

void headlessconsole::setcolour(int) {}

void headlessconsole::put(std::string_view text) {
  if (column > row.size()) row.resize(column, ' ');
  size_t overlap = std::min(text.size(), row.size() - column);
  row.replace(column, overlap, text);
  column += text.size();
}

// Counter values arrive once per log line; only the last one before the
// row moves on can be seen, so it is placed then.
void headlessconsole::placecounter() {
  if (!counterpending) return;
  counterpending = false;
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, countervalue).ptr;
  column = countercolumn;
  put(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void headlessconsole::write(std::string_view text) {
  placecounter();
  while (!text.empty()) {
    size_t stop = text.find_first_of("\r\n");
    put(text.substr(0, stop));
    if (stop == std::string_view::npos) return;
    if (text[stop] == '\r') {
      column = 0;
    } else {
      row += '\n';
      out(row);
      row.clear();
    }
    text.remove_prefix(stop + 1);
  }
}

void headlessconsole::markcounter() {
  placecounter();
  countercolumn = column;
}

void headlessconsole::showcounter(std::uint64_t value) {
  countervalue = value;
  counterpending = true;
}

void headlessconsole::errorrow(std::string_view text) {
  std::string line(text);
  line += '\n';
  out(line);
}

void headlessconsole::finish() {
  placecounter();
  if (!row.empty()) {
    row += '\n';
    out(row);
    row.clear();
  }
}
