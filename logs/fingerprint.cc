#include "logs/fingerprint.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint64_t fnvbasis = 14695981039346656037ull;
constexpr std::uint64_t fnvprime = 1099511628211ull;

// The hash of the window of length bytes at offset, read through read (up
// to size bytes at an offset: the count, 0 at the end, -1 with error set).
template <typename reader>
bool hashwindow(reader&& read, std::uint64_t offset, std::uint64_t length, std::uint64_t& hash,
                std::string& error) {
  std::vector<char> buffer(static_cast<std::size_t>(std::min(length, fingerprintwindow)));
  hash = fnvbasis;
  while (length > 0) {
    long got = read(offset, buffer.data(),
                    static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size())), error);
    if (got < 0) return false;
    if (got == 0) {
      error.clear();  // the file is shorter than that
      return false;
    }
    hash = hashon(hash, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace

std::uint64_t hashon(std::uint64_t hash, std::string_view bytes) {
  for (char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= fnvprime;
  }
  return hash;
}

std::uint64_t hashbytes(std::string_view bytes) { return hashon(fnvbasis, bytes); }

bool hashinput(filesystem& files, int handle, std::uint64_t offset, std::uint64_t length,
               std::uint64_t& hash, std::string& error) {
  // An input is read in sequence: the window is sought first.
  if (!files.seekinput(handle, offset, error)) return false;
  auto read = [&](std::uint64_t, char* buffer, std::size_t size, std::string& why) {
    return files.readinput(handle, buffer, size, why);
  };
  return hashwindow(read, offset, length, hash, error);
}

bool hashappending(filesystem& files, int handle, std::uint64_t offset, std::uint64_t length,
                   std::uint64_t& hash, std::string& error) {
  auto read = [&](std::uint64_t at, char* buffer, std::size_t size, std::string& why) {
    return files.readappending(handle, at, buffer, size, why);
  };
  return hashwindow(read, offset, length, hash, error);
}
