#pragma once
// One layout of a package's user base: records of one size, one a user in
// user-number order, and what a record says of its user. The user base
// reader tries each layout of the package on the records themselves.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// A user as a record holds them: the name as the package's logs name that
/// user (blanks at either end dropped, as the log readers drop them), the
/// security level and whether the account is deleted.
struct userrecord {
  std::string name;
  int level = 0;
  bool deleted = false;
};

/// What a record is under a layout: a user's; no user's (a slot never used
/// or cleared: no name); or of another layout altogether.
enum class recordfit { user, empty, nofit };

struct userlayout {
  /// The layout as the summary row names it ("Synchronet 3.20 on, user.tab").
  std::string_view shown;
  std::size_t recordsize = 0;
  /// The user number of the record at the file's first byte; records of a
  /// lower number than firstuser hold no user and are passed over unread.
  std::uint64_t firstnumber = 1;
  std::uint64_t firstuser = 1;
  /// Reads one record into user. record may be shorter than recordsize:
  /// the last record cut short, which is never a user's but may still show
  /// that the file is of another layout.
  recordfit (*read)(std::string_view record, userrecord& user) = nullptr;
};
