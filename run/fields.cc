/*
 * Skips separators, then takes a field up to the next one: from 0, ",,ab,c" yields "ab" and
 * position 4.
 */
#include "run/fields.h"

std::string_view nextfield(std::string_view text, std::size_t& position, char separator) {
  std::size_t start = position;
  while (start < text.size() && text[start] == separator) ++start;
  std::size_t stop = start;
  while (stop < text.size() && text[stop] != separator) ++stop;
  position = stop;
  // substr throws when it starts past the end, hence the clamp.
  return text.substr(start < text.size() ? start : text.size(), stop - start);
}
