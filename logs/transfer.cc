#include "logs/transfer.h"

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view unpadded(std::string_view name, std::string& room) {
  if (name.size() < 10 || name.size() > 12 || name[8] != '.') return name;
  std::string_view base = name.substr(0, 8);
  std::string_view extension = name.substr(9);
  if (base.front() == ' ') return name;
  while (base.back() == ' ') base.remove_suffix(1);
  while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
  if (base.find(' ') != std::string_view::npos || extension.find(' ') != std::string_view::npos ||
      extension.find('.') != std::string_view::npos)
    return name;
  room.assign(base);
  if (!extension.empty()) {
    room += '.';
    room += extension;
  }
  return room;
}

std::size_t findonce(std::string_view text, std::string_view needle, bool& twice) {
  std::size_t at = text.find(needle);
  twice = at != std::string_view::npos && text.find(needle, at + 1) != std::string_view::npos;
  return at;
}

lineresult unreadable(std::string_view reason) {
  lineresult result;
  result.what = lineresult::kind::unreadable;
  result.reason = reason;
  return result;
}

lineresult transferred(const transfer& item) {
  lineresult result;
  result.what = lineresult::kind::transfer;
  result.item = item;
  return result;
}
