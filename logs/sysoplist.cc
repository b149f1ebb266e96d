#include "logs/sysoplist.h"

#include <unordered_set>
#include <vector>

#include "logs/userbase.h"
#include "text/namelist.h"
#include "text/quotepath.h"

namespace {

// The names in the order written, each once.
struct writtennames {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;

  bool add(std::string_view name) {
    auto [at, isnew] = seen.emplace(name);
    if (isnew) names.push_back(*at);
    return isnew;
  }
};

// Bytes the exclusion file, read as DOS text, cannot hold inside a name: a
// CR is dropped, an LF ends the line, a Ctrl-Z the file. A name with one
// would list another name than its own.
bool holdable(std::string_view name) {
  return name.find_first_of("\r\n\x1a") == std::string_view::npos;
}

// The names of the user base's users at the level or above.
bool listusers(const sysopsettings& settings, filesystem& files, console& rows,
               writtennames& list, sysopcounts& counts) {
  userbase base;
  switch (readuserbase(settings.format, settings.userbase, files, base)) {
    case userbasestatus::read: break;
    case userbasestatus::notfound:
      return errorrows(rows, "Error finding user base", base.path, base.error);
    case userbasestatus::cannotopen:
      return errorrows(rows, "Error opening user base", base.path, base.error);
    case userbasestatus::readerror:
    case userbasestatus::nofit:
      return errorrows(rows, "Error reading user base", base.path, base.error);
  }
  counts.layout = base.layout;
  if (base.cutshort > 0)
    rows.errorrow("Warning: last record cut short, left out: " + quotepath(base.path) + ": " +
                  std::to_string(base.cutshort) + " of " +
                  std::to_string(base.layout->recordsize) + " bytes");
  for (const useraccount& account : base.users) {
    const userrecord& user = account.user;
    if (user.deleted || user.level < settings.level || user.name.empty()) continue;
    if (!holdable(user.name)) {
      rows.errorrow("Warning: name with a CR, LF or Ctrl-Z left out: " + quotepath(base.path) +
                    ": user " + std::to_string(account.number));
      continue;
    }
    if (list.add(user.name)) ++counts.listed;
  }
  return true;
}

// The names of the sysop's own list that are not listed yet.
bool addnames(const std::string& path, filesystem& files, console& rows,
              writtennames& list, sysopcounts& counts) {
  std::string error;
  // A list that cannot be read whole stops the run: nothing is written.
  auto take = [&](std::string_view name) {
    if (list.add(name)) ++counts.added;
  };
  switch (readnamelist(files, path, take, error)) {
    case namelistresult::read: return true;
    case namelistresult::absent:
    case namelistresult::cannotopen:
      return errorrows(rows, "Error opening --also file", path, error);
    case namelistresult::readerror: break;
  }
  return errorrows(rows, "Error reading --also file", path, error);
}

}  // namespace

levelrange levelsof(logformat format) {
  switch (format) {
    case logformat::synchronet: return {0, 99, 90};
    case logformat::mystic:
    case logformat::wwiv: break;
  }
  return {0, 255, 255};
}

int writesysoplist(const sysopsettings& settings, filesystem& files, console& rows,
                   const transferwriter& write, sysopcounts& counts) {
  counts = {};
  writtennames list;
  if (!listusers(settings, files, rows, list, counts)) return 255;
  if (settings.also && !addnames(*settings.also, files, rows, list, counts)) return 255;
  std::string bytes;
  for (const std::string& name : list.names) bytes += name + "\r\n";
  std::string error;
  if (!bytes.empty() && !write(bytes, error)) {
    rows.errorrow("Error writing exclusion file");
    rows.errorrow(error);
    return 255;
  }
  return 0;
}

std::string sysopsummary(const sysopsettings& settings, const sysopcounts& counts) {
  auto names = [](std::uint64_t n) { return std::to_string(n) + (n == 1 ? " name" : " names"); };
  std::string row = "Written " + names(counts.listed) + " of level " +
                    std::to_string(settings.level) + " or above";
  if (counts.layout) row += " (" + std::string(counts.layout->shown) + ")";
  if (settings.also) row += " and " + std::to_string(counts.added) + " from the --also file";
  return row;
}
