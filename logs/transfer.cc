/*
 * Cuts names out of log lines and spots lines that speak of a transfer, keeping no state; the
 * views handed back live only as long as the text or room they point into.
 */
#include "logs/transfer.h"

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view unpadded(std::string_view name, std::string& room) {
  // Eight characters, the dot and one to three more make 10 to 12.
  if (name.size() < 10 || name.size() > 12 || name[8] != '.') return name;
  std::string_view base = name.substr(0, 8);
  std::string_view extension = name.substr(9);
  // A first character that is no blank also stops the loop below before base runs empty.
  if (base.front() == ' ') return name;
  while (base.back() == ' ') base.remove_suffix(1);
  while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
  if (base.find(' ') != std::string_view::npos || extension.find(' ') != std::string_view::npos ||
      extension.find('.') != std::string_view::npos)
    return name;
  // extension is still read after this, so name must not point into room.
  room.assign(base);
  if (!extension.empty()) {
    room += '.';
    room += extension;
  }
  return room;
}

std::size_t findonce(std::string_view text, std::string_view needle, bool& twice) {
  std::size_t at = text.find(needle);
  // Searching on from at + 1 counts overlaps too: "aa" in "aaa" sets twice.
  twice = at != std::string_view::npos && text.find(needle, at + 1) != std::string_view::npos;
  return at;
}

bool speaksoftransfer(std::string_view text) {
  // Both words end in "load": look for its 'l' ('l' and 'L' alike once
  // 0x20 is set), then read round it. Most lines hold few.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  auto lower = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i] | 0x20); };
  // Starting at 2 leaves room for "up": in "upload" the only at tried is 2, as 2 + 4 <= 6.
  for (std::size_t at = 2; at + 4 <= text.size(); ++at) {
    if (lower(at) != 'l' || lower(at + 1) != 'o' || lower(at + 2) != 'a' || lower(at + 3) != 'd')
      continue;
    if (lower(at - 2) == 'u' && lower(at - 1) == 'p') return true;
    if (at >= 4 && lower(at - 4) == 'd' && lower(at - 3) == 'o' && lower(at - 2) == 'w' &&
        lower(at - 1) == 'n')
      return true;
  }
  return false;
}


