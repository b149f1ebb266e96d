#pragma once
// The transfer log that dlboard and ulboard read: one line per transfer,
// "(D),USER,MM-DD-YYYY,HH:MM,FILE" ended by CR LF. They cut its fields at
// commas and read it as DOS text (every CR dropped, a Ctrl-Z ends it, a
// line read in pieces of 98 characters and its LF), so a transfer whose
// line they would read back otherwise is never written.

#include <cstddef>
#include <string>
#include <string_view>

#include "logs/transfer.h"

/// The most characters of a transfer-log line before its CR LF that the
/// programs read as one line.
inline constexpr std::size_t longesttransferline = 98;

/// Why item cannot be written as a line the programs read back as it is (a
/// comma, CR, LF or Ctrl-Z in the user or file name, an empty name, a line
/// too long to be read whole); empty when it can.
std::string_view unwritable(const transfer& item);
/// The date field of the day last written: most lines of a log fall on the
/// day of the line before.
struct datecache {
  stamp day = -1;
  char text[10] = {};
};

/// Appends the transfer-log line of item, CR LF included, to out.
void appendtransferline(std::string& out, const transfer& item, datecache& dates);
/// The same without a cache.
void appendtransferline(std::string& out, const transfer& item);
