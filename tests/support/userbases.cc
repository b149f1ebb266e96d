/*
 * Builds each user record as a string of its layout's fixed size. Most start as a block of fill
 * bytes with the fields written over it at their offsets; the tab-separated slot is appended field
 * by field and then padded.
 */
#include "support/userbases.h"

#include <cstdio>

namespace {

std::string hex(std::uint32_t value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", width, static_cast<unsigned>(value));
  return text;
}

// Overwrites as many bytes as it is given and adds no terminator. The record keeps its size only
// while the bytes fit inside it, and text wider than its field runs into the next one.
void put(std::string& record, std::size_t at, std::string_view bytes) {
  record.replace(at, bytes.size(), bytes);
}

void putstring(std::string& record, std::size_t at, std::string_view text,
               std::string_view leftover) {
  // The length byte counts text alone, so a reader must stop before leftover: "BOB" with leftover
  // "XY" is stored as 3, then BOBXY.
  record[at] = static_cast<char>(text.size());
  put(record, at + 1, std::string(text).append(leftover).substr(0, 30));
}

void putlittle(std::string& record, std::size_t at, std::uint32_t value, int bytes) {
  // Lowest byte first: 0x1234 in two bytes is 0x34, 0x12.
  for (int i = 0; i < bytes; ++i) record[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string synchronettabslot(std::uint64_t number, const testuser& user) {
  // Fields 0 to 60, as a later version writes some beyond 49; the ones no
  // reader looks at hold what a board holds there.
  std::string fields;
  for (int field = 0; field <= 60; ++field) {
    if (field > 0) fields += '\t';
    switch (field) {
      case 0: fields += std::to_string(number); break;
      case 1: fields += user.name; break;
      case 2: fields += user.realname; break;
      case 3: fields += "Handle"; break;
      case 16: fields += hex(user.flags, 1); break;
      case 49: fields += std::to_string(user.level); break;
      // Fillers differ from field to field (10 gives 70, 11 gives 77), so reading a wrong column
      // shows.
      default: fields += std::to_string(field * 7 % 100); break;
    }
  }
  // Pads with TABs, or cuts, to 999 bytes; the LF makes 1000.
  fields.resize(999, '\t');
  return fields + '\n';
}

std::string synchronetdatrecord(const testuser& user) {
  std::string record(834, '\x03');
  put(record, 0, user.name);
  put(record, 25, user.realname);
  put(record, 50, "192.0.2.10");
  char level[3];
  // The buffer has room for two digits and the NUL, so levels must stay within 0 to 99.
  std::snprintf(level, sizeof level, "%02d", user.level);
  put(record, 497, level);
  put(record, 499, "00000000");
  put(record, 538, hex(user.flags, 8));
  put(record, 832, "\r\n");
  return record;
}

std::string mysticrecord(mysticversion version, const testuser& user, std::string_view leftover) {
  bool older = version == mysticversion::older;
  std::string record(1536, '\0');
  putlittle(record, 0, 17, 4);  // the permanent index
  putlittle(record, 4, user.flags, 4);
  // Where the other layout has its handle, what this one holds there: a
  // date in the current layout, the text of an address in the older.
  if (older)
    putstring(record, 100, "12 Main Street", {});
  else
    putlittle(record, 8, 0x5F3A1B2C, 4);
  // The real name starts 31 bytes after the handle in both layouts: a length byte and 30 of text.
  putstring(record, older ? 8 : 109, user.name, leftover);
  putstring(record, older ? 39 : 140, user.realname, leftover);
  putlittle(record, older ? 921 : 1006, static_cast<std::uint32_t>(user.level), 2);
  return record;
}

std::string wwivrecord(const testuser& user) {
  std::string record(1024, '\0');
  put(record, 0, user.name);
  put(record, 31, user.realname);
  // Flags and level are one byte each here; higher bits are dropped.
  record[576] = static_cast<char>(user.flags);
  record[584] = static_cast<char>(user.level);
  return record;
}
