/*
 * Checks the text written for one transfer, byte for byte, and the reasons given for a transfer
 * that cannot be written. Both tests build their items with one helper and pass on a view of them.
 * The first also requires that what it writes counts as writable, the second that the longest
 * accepted names fill the line exactly to its limit.
 */
#include "logs/transferline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

heldtransfer made(char tag, std::string user, std::string file, logday day = {2025, 1, 6},
                  int hour = 9, int minute = 14) {
  return {tag, makestamp(day, hour, minute), std::move(user), std::move(file)};
}

TEST(appendtransferline, writesTheLineThePrograms) {
  struct linecase {
    heldtransfer item;
    std::string expected;
  };
  // The last row gives lengths for its strings, 3 and 33, because a literal converted without one
  // would end at its NUL byte.
  const linecase cases[] = {
      {made('D', "Joe Caller", "game pack.zip"), "(D),Joe Caller,01-06-2025,09:14,game pack.zip\r\n"},
      {made('U', "MARY", "X.ZIP", {1999, 12, 31}, 23, 59), "(U),MARY,12-31-1999,23:59,X.ZIP\r\n"},
      {made('D', "A", "B", {2000, 2, 29}, 0, 0), "(D),A,02-29-2000,00:00,B\r\n"},
      {made('D', "A", "B", {1, 1, 1}, 0, 1), "(D),A,01-01-0001,00:01,B\r\n"},
      {made('D', "A", "B", {9999, 12, 31}, 12, 30), "(D),A,12-31-9999,12:30,B\r\n"},
      {made('D', std::string("N\0L", 3), "\x80\xff.zip"),
       std::string("(D),N\0L,01-06-2025,09:14,\x80\xff.zip\r\n", 33)},
  };
  for (const linecase& c : cases) {
    std::string out;
    appendtransferline(out, c.item.view());
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(unwritable(c.item.view()), "") << c.expected;
  }
}

TEST(unwritable, leavesOutWhatTheProgramsWouldReadBackOtherwise) {
  // user + file may hold 76 characters: the line is then 98 before CR LF.
  std::string longest(38, 'u');
  struct refusal {
    heldtransfer item;
    std::string_view expected;
  };
  // Each refused row has a single fault, so no result depends on the order of the checks. The last
  // two rows stand on either side of the limit: 38 + 39 = 77 characters are refused, 38 + 38 = 76
  // give an empty reason.
  const refusal cases[] = {
      {made('D', "", "a.zip"), "an empty user name"},
      {made('D', "Joe", ""), "an empty file name"},
      {made('D', "Caller, Joe", "a.zip"), "a comma in the user name"},
      {made('D', "Joe", "one, two.zip"), "a comma in the file name"},
      {made('D', "Joe\r", "a.zip"), "a CR, LF or Ctrl-Z in the user name"},
      {made('D', "Joe", "a\x1a.zip"), "a CR, LF or Ctrl-Z in the file name"},
      {made('D', "Joe", "a\n.zip"), "a CR, LF or Ctrl-Z in the file name"},
      {made('D', longest, longest + "x"), "names too long for one transfer-log line"},
      {made('D', longest, longest), ""},
  };
  for (const refusal& c : cases) EXPECT_EQ(unwritable(c.item.view()), c.expected) << c.item.file;
  std::string out;
  appendtransferline(out, made('D', longest, longest).view());
  EXPECT_EQ(out.size(), longesttransferline + 2);
}

}  // namespace
