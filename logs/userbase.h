#pragma once
// A package's user base read whole: the file named, or the one the board's
// data directory holds; its layout told apart once for the whole file by
// the records themselves; every user in user-number order. It is opened as
// every input is, so the running BBS goes on writing it meanwhile (on
// Windows every share mode is granted), and a last record that a new
// caller's sign-up is still writing is left out, not taken for a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "logs/logformat.h"
#include "logs/userlayout.h"
#include "platform/files.h"

struct useraccount {
  std::uint64_t number = 0;
  userrecord user;
};

struct userbase {
  std::string path;                    // the file read, or the directory without one
  const userlayout* layout = nullptr;  // the layout the records fit
  std::vector<useraccount> users;      // every record of a user, in user-number order
  std::size_t cutshort = 0;            // the bytes of a last record cut short; 0: none
  std::string error;                   // why it was not read
};

enum class userbasestatus { read, notfound, cannotopen, readerror, nofit };

/// Reads format's user base at path: the file itself, or the board's data
/// directory that holds it (Synchronet's user/user.tab, else the older
/// user/user.dat; Mystic's users.dat; WWIV's user.lst). Returns read;
/// notfound when path is a directory without it; cannotopen when the file
/// does not open (missing, refused, not a regular file); readerror when a
/// read fails; nofit when the records fit no layout of the package, or fit
/// two of them alike. base.path is the file (the directory for notfound)
/// and base.error says why: the system's text, or what was looked for, or
/// which record fits no layout.
userbasestatus readuserbase(logformat format, const std::string& path, filesystem& files,
                            userbase& base);
/// The files readuserbase may read at path: path itself, then each that
/// the board's data directory would hold there.
std::vector<std::string> userbasefiles(logformat format, const std::string& path);
