#include "logs/mysticusers.h"

#include "logs/transfer.h"

namespace {

constexpr std::size_t recordsize = 1536;
constexpr std::size_t flagsat = 4;
constexpr std::uint32_t deletedflag = 0x04;
// A handle and a real name hold up to 30 characters.
constexpr std::size_t longestname = 30;

struct places {
  std::size_t handle;
  std::size_t realname;
  std::size_t level;
};
constexpr places older{8, 39, 921};
constexpr places current{109, 140, 1006};

unsigned char byteat(std::string_view record, std::size_t at) {
  return static_cast<unsigned char>(record[at]);
}

// The string at at: its length byte and that many bytes after it (what
// stands after them is left over from older values). False when the length
// is more than the field holds or a byte of the text is a control: no
// string of this layout stands there.
bool stringat(std::string_view record, std::size_t at, std::string_view& text) {
  std::size_t length = byteat(record, at);
  if (length > longestname) return false;
  text = record.substr(at + 1, length);
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

// The handle tells the layouts apart: 1 to 30 printable characters where
// the layout puts it, and a real name of up to 30 where it puts that.
recordfit readat(const places& where, std::string_view record, userrecord& user) {
  if (record.size() < recordsize) return recordfit::empty;
  std::string_view handle, realname;
  if (!stringat(record, where.handle, handle) || !stringat(record, where.realname, realname))
    return recordfit::nofit;
  user.name.assign(trimmed(handle));
  if (handle.empty()) return recordfit::empty;
  std::uint32_t flags = 0;
  for (std::size_t i = 4; i-- > 0;) flags = flags << 8 | byteat(record, flagsat + i);
  user.level = static_cast<std::int16_t>(byteat(record, where.level) |
                                         byteat(record, where.level + 1) << 8);
  user.deleted = (flags & deletedflag) != 0;
  return recordfit::user;
}

recordfit readolder(std::string_view record, userrecord& user) {
  return readat(older, record, user);
}
recordfit readcurrent(std::string_view record, userrecord& user) {
  return readat(current, record, user);
}

}  // namespace

const userlayout mysticolder{"Mystic 1.10 up to 1.12 A38", recordsize, 1, 1, readolder};
const userlayout mysticcurrent{"Mystic 1.12 A39 on", recordsize, 1, 1, readcurrent};
