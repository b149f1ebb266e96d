#pragma once
// The exclusion file written from the package's user base: the names of
// every user at a security level or above, deleted users left out, each as
// the logs name that user, one a line with CR LF in user-number order; then
// the names of the sysop's own list that are not there yet. So the sysop's
// and co-sysops' accounts stay out of the bulletins without a list kept by
// hand.

#include <cstdint>
#include <optional>
#include <string>

#include "logs/convertlogs.h"
#include "logs/logformat.h"
#include "logs/userlayout.h"
#include "platform/console.h"
#include "platform/files.h"

/// The security levels of a package: the lowest and highest there are, and
/// the one its sysop functions ask for by default.
struct levelrange {
  int lowest = 0;
  int highest = 0;
  int sysop = 0;
};

/// Synchronet 0 to 99, sysops and co-sysops from 90; Mystic and WWIV 0 to
/// 255, the sysop at 255 (WWIV's co-sysops from 150 by default, a choice of
/// the board).
levelrange levelsof(logformat format);

struct sysopsettings {
  logformat format = logformat::synchronet;
  std::string userbase;             // the file or the board's data directory
  int level = 0;                    // users at this level or above are listed
  std::optional<std::string> also;  // the sysop's own list
};

/// What a run wrote.
struct sysopcounts {
  const userlayout* layout = nullptr;  // the user base's
  std::uint64_t listed = 0;            // names of the user base
  std::uint64_t added = 0;             // names of the sysop's own list after them
};

/// Writes the list of settings to write, every error and warning row to
/// rows. Returns 0, or 255 when the user base cannot be found, opened or
/// read or fits no layout, the sysop's list cannot be opened or read, or
/// the list cannot be written; nothing is written then.
int writesysoplist(const sysopsettings& settings, filesystem& files, console& rows,
                   const transferwriter& write, sysopcounts& counts);
/// The row that ends a run that succeeded: "Written 3 names of level 90 or
/// above (Synchronet 3.20 on, user.tab) and 1 from the --also file".
std::string sysopsummary(const sysopsettings& settings, const sysopcounts& counts);
