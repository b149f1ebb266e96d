#pragma once
// What tells a log again by its bytes, whatever it is called now: a log
// renamed by rotation, copied and truncated, or given by another path
// holds the bytes an earlier run read, and a new log that took a deleted
// one's inode does not. A fingerprint hashes the first bytes read and the
// last ones, so telling a log again costs two small reads, however long it
// is.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

/// How many bytes at each end of what was read a fingerprint hashes.
inline constexpr std::uint64_t fingerprintwindow = 4096;

/// The hash of the first headlength bytes and of the taillength bytes that
/// end at the length read; both lengths are that length, or the window
/// where it is longer.
struct fingerprint {
  std::uint64_t headlength = 0;
  std::uint64_t headhash = 0;
  std::uint64_t taillength = 0;
  std::uint64_t tailhash = 0;
};

inline bool operator==(const fingerprint& a, const fingerprint& b) {
  return a.headlength == b.headlength && a.headhash == b.headhash && a.taillength == b.taillength &&
         a.tailhash == b.tailhash;
}

/// A 64-bit hash of bytes (FNV-1a): equal bytes hash alike everywhere.
std::uint64_t hashbytes(std::string_view bytes);
/// The hash of bytes after those hash is of, as if hashed with them.
std::uint64_t hashon(std::uint64_t hash, std::string_view bytes);

/// The hash of the length bytes at offset of an open input, sought and
/// read. Returns false, with error set, when they cannot be read (error
/// empty where the file ends before them).
bool hashinput(filesystem& files, int handle, std::uint64_t offset, std::uint64_t length,
               std::uint64_t& hash, std::string& error);
/// The same for a file open to be appended to.
bool hashappending(filesystem& files, int handle, std::uint64_t offset, std::uint64_t length,
                   std::uint64_t& hash, std::string& error);
