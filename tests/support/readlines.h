#pragma once
// Feeds the lines of a log excerpt to one of boardlog's readers and shows
// what it made of them: the transfer-log line of each transfer, and
// "line N: reason" for each line it could not read.

#include <string>
#include <string_view>

#include "logs/transfer.h"
#include "logs/transferline.h"

/// What reader made of the lines of text (cut at LF, a CR before it
/// dropped), read in one session from the start.
template <typename session, typename reader>
std::string readlines(std::string_view text, reader read) {
  session state;
  std::string shown;
  std::size_t lineno = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineno;
    lineresult result = read(state, line);
    if (result.what == lineresult::kind::transfer) appendtransferline(shown, result.item);
    if (result.what == lineresult::kind::unreadable)
      shown += "line " + std::to_string(lineno) + ": " + std::string(result.reason) + "\n";
  }
  return shown;
}
