/*
 * Decodes one fixed-size user record into name, level and deleted flag through the reader that the
 * layout table hands out, recasing the name to match the logs.
 */
#include "logs/wwivusers.h"

#include "logs/transfer.h"

namespace {

constexpr std::size_t recordsize = 1024;
// The name: up to 30 bytes, ended by a NUL.
constexpr std::size_t namefield = 31;
constexpr std::size_t inactiveat = 576;
constexpr std::size_t levelat = 584;
constexpr unsigned char deletedflag = 0x01;

recordfit readlst(std::string_view record, userrecord& user) {
  // A full record keeps offsets 576 and 584 in range below.
  if (record.size() < recordsize) return recordfit::empty;
  std::size_t end = record.substr(0, namefield).find('\0');
  if (end == std::string_view::npos) return recordfit::nofit;
  user.name = propercase(trimmed(record.substr(0, end)));
  if (end == 0) return recordfit::empty;
  // Without the cast, level 255 would turn into -1 where char is signed.
  user.level = static_cast<unsigned char>(record[levelat]);
  user.deleted = (static_cast<unsigned char>(record[inactiveat]) & deletedflag) != 0;
  return recordfit::user;
}

}  // namespace

const userlayout wwivlst{"WWIV, user.lst", recordsize, 0, 1, readlst};

std::string propercase(std::string_view name) {
  std::string cased(name);
  bool capital = true;
  for (char& c : cased) {
    if (capital && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!capital && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Any other byte, digits included, clears it: "3RD" becomes "3rd".
    capital = c == ' ' || c == '-' || c == '.';
  }
  return cased;
}
