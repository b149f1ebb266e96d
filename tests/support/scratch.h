#pragma once
// Scratch directories and files for tests, removed when the test ends.

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

struct scratchdir {
  scratchdir();
  /// One under the directory base instead (a tmpfs, say), on POSIX.
  explicit scratchdir(const std::string& base);
  ~scratchdir();
  scratchdir(const scratchdir&) = delete;
  scratchdir& operator=(const scratchdir&) = delete;

  /// The absolute path of name inside the directory.
  std::string path(std::string_view name) const;
  /// Writes bytes to name (parent directories made as needed).
  void write(std::string_view name, std::string_view bytes) const;
  /// Makes directory name (and its parents).
  void mkdir(std::string_view name) const;
  /// The whole content of name; "<missing>" when it cannot be read.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  /// text with every "<root>" replaced by the directory's path: expected
  /// rows that name files in it.
  std::string rooted(std::string_view text) const;

  std::string root;
};

/// A DOS path as this host uses it: unchanged on Windows, every '\' as '/'
/// elsewhere.
std::string hostform(std::string dospath);

/// The names in the directory at path, sorted; none when it cannot be read.
/// A temporary file left behind shows up here.
std::vector<std::string> listing(const std::string& path);

/// A clock that always gives the same day.
struct fixedclock : clocksource {
  explicit fixedclock(calendardate day) : day(day) {}
  calendardate today() override { return day; }
  calendardate day;
};

/// A date as a log writes it, MM-DD-YYYY.
std::string logdate(int year, int month, int day);
/// Today's local date, as the programs read it.
calendardate localtoday();
/// Today's local date as a log writes it.
std::string todaylogdate();
