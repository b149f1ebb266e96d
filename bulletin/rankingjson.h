#pragma once
// The ranking as JSON, for a board's web page: one UTF-8 object with the
// program, its version, today, the window's dates, the grand total and
// every ranked user, written by the same atomic replace as a bulletin.

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/previousranking.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tally/reportwindow.h"
#include "tally/usertable.h"

/// What the object says of the run besides the users.
struct rankingheader {
  std::string_view program;  // "dlboard" or "ulboard"
  std::string_view version;
  calendardate today;
  windowdates window;  // the dates of the window the tally counted
};

/// The object, ended by LF, laid out one key a line with an indent of two:
/// "program", "version", "today", "from" (null without a first day), "to",
/// "grandtotal" and "users", every user of the ranked table in rank
/// order, each an object of "rank", "previous" (only when previous.found:
/// the user's rank there, null where it held none), "name" (its
/// bytes read as code page 437, in UTF-8, a control byte and DEL as \u00XX),
/// "bytes", "files" and "share" (the percentage as a bulletin prints it,
/// without the blanks before it: "9.52").
std::string rankingjson(const rankingheader& header, const usertable& table,
                        const previousranking& previous = {});

/// How writing the JSON file ended: written or not, the system's text for
/// why not, and rows saying what of the old file's ownership was lost.
struct jsonoutcome {
  bool written = false;
  std::string error;
  std::vector<std::string> warnings;
};

/// Replaces the file at path with rankingjson(header, table, what the file
/// held before when it was a ranking of header.program), as a bulletin
/// is replaced (beside it, synced, renamed over it; links and permissions
/// as for a bulletin), written in pieces so it is never held whole.
jsonoutcome writerankingjson(const std::string& path, const rankingheader& header, const usertable& table,
                             filesystem& files);
