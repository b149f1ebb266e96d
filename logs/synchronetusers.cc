#include "logs/synchronetusers.h"

#include <cstring>

#include "logs/transfer.h"

namespace {

constexpr std::uint32_t deletedflag = 0x01;

// The value of the digits of text in base (10 or 16): one to maxdigits
// digits, or none at all for 0 (a field never written). False for anything
// else.
bool numberfield(std::string_view text, unsigned base, std::size_t maxdigits,
                 std::uint32_t& value) {
  value = 0;
  if (text.size() > maxdigits) return false;
  for (char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    value = value * base + digit;
  }
  return true;
}

// A record cut short is no user's; one with a line end in it is no record
// of Synchronet's, whose only line end closes a record.
recordfit cutshort(std::string_view record) {
  return std::memchr(record.data(), '\n', record.size()) ? recordfit::nofit : recordfit::empty;
}

recordfit fromfields(std::string_view alias, std::string_view flags, std::string_view level,
                     userrecord& user) {
  std::uint32_t misc = 0, security = 0;
  if (!numberfield(flags, 16, 8, misc) || !numberfield(level, 10, 2, security))
    return recordfit::nofit;
  user.name.assign(trimmed(alias));
  if (user.name.empty()) return recordfit::empty;
  user.level = static_cast<int>(security);
  user.deleted = (misc & deletedflag) != 0;
  return recordfit::user;
}

// user.tab: fields by position, 0 the user number, 1 the alias, 16 the
// misc flags in hexadecimal, 49 the level; later versions add fields
// after 49 only.
constexpr std::size_t tabslot = 1000;
constexpr std::size_t tabfields = 50;

recordfit readtab(std::string_view record, userrecord& user) {
  if (record.size() < tabslot) return cutshort(record);
  std::string_view body = record.substr(0, tabslot - 1);
  if (record.back() != '\n' || body.find('\n') != std::string_view::npos) return recordfit::nofit;
  std::string_view fields[tabfields];
  std::size_t count = 0;
  std::size_t start = 0;
  while (count < tabfields) {
    std::size_t tab = body.find('\t', start);
    fields[count++] = body.substr(start, tab == std::string_view::npos ? body.npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  std::uint32_t number = 0;
  if (count < tabfields || !numberfield(fields[0], 10, 10, number)) return recordfit::nofit;
  return fromfields(fields[1], fields[16], fields[49], user);
}

// user.dat: the alias at 0 (25 bytes), the level as two digits at 497, the
// misc flags as eight hexadecimal digits at 538, each padded with ETX.
constexpr std::size_t datrecord = 834;
constexpr char etx = 3;

std::string_view datfield(std::string_view record, std::size_t at, std::size_t size) {
  std::string_view field = record.substr(at, size);
  return field.substr(0, field.find(etx));
}

recordfit readdat(std::string_view record, userrecord& user) {
  if (record.size() < datrecord) return cutshort(record);
  if (record.substr(datrecord - 2) != "\r\n" ||
      record.substr(0, datrecord - 2).find('\n') != std::string_view::npos)
    return recordfit::nofit;
  return fromfields(datfield(record, 0, 25), datfield(record, 538, 8), datfield(record, 497, 2),
                    user);
}

}  // namespace

const userlayout synchronettab{"Synchronet 3.20 on, user.tab", tabslot, 1, 1, readtab};
const userlayout synchronetdat{"Synchronet 3.19 and before, user.dat", datrecord, 1, 1, readdat};
