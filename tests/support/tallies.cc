/*
 * Turns a user table into plain rows that tests can compare and print, and counts the handles this
 * process has open.
 */
#include "tallies.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#endif

std::ostream& operator<<(std::ostream& out, const tally& t) {
  return out << "{" << t.name << ", " << t.count << ", " << t.bytes << "}";
}

std::vector<tally> tallies(const usertable& table) {
  std::vector<tally> all;
  // Before ranking the users are in the table's records, in first-seen order.
  const std::vector<userrec> users = table.entries.empty() ? listusers(table) : table.entries;
  for (const userrec& user : users) all.push_back({user.name, user.count, user.bytes});
  return all;
}

#ifdef _WIN32
int openhandles() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
}
#else
int openhandles() {
  int count = 0;
  // The count takes in "." and ".." and the descriptor opendir itself holds. That surplus is the
  // same on each call, so compare two counts rather than reading one as exact. It is 0 when the
  // directory cannot be opened.
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (readdir(fds)) ++count;
    closedir(fds);
  }
  return count;
}
#endif
