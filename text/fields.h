#pragma once
// Cutting a line into fields at a separator: a field is a longest run of
// other characters, so runs of separators act as one and no field is empty.

#include <cstddef>
#include <cstring>
#include <string_view>

/// The next field of text from position on, which moves past it; an empty
/// view when there is none left. The configuration's style lines are cut
/// with it; the log scan cuts its fields the same way with a search of its
/// own (tally/scanlog.cc).
inline std::string_view nextfield(std::string_view text, std::size_t& position, char separator) {
  std::size_t start = position;
  while (start < text.size() && text[start] == separator) ++start;
  if (start >= text.size()) {
    position = text.size();
    return {};
  }
  const void* hit = std::memchr(text.data() + start, separator, text.size() - start);
  std::size_t stop =
      hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
  position = stop;
  return text.substr(start, stop - start);
}
