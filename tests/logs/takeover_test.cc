/*
 * Runs readtakeover over a table of log endings and checks what it reports for each. A last line
 * that is a complete transfer gives its time, an empty log is accepted without one, and anything
 * else is refused.
 */
#include "logs/takeover.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The end of a transfer log, and what it says: whether it can be taken
// over, up to when, and whether its last byte ends a line.
TEST(readtakeover, theLastLineOfATransferLog) {
  const stamp nine = makestamp({2025, 1, 6}, 9, 14);
  struct tailcase {
    std::string tail;
    // Whether the tail is the entire log. "\r\n\r\n" is an empty log when true, but is refused
    // when false, since no line was seen in it.
    bool whole;
    bool read;
    // Empty both for a log without transfers and for a refused one, so read has to be checked
    // first.
    std::optional<stamp> upto;
    // Judged apart from read: a final 0x1A after "\r\n" makes it false, an empty tail true.
    bool lineended;
  } cases[] = {
      {"(D),Joe,01-06-2025,09:14,A.ZIP\r\n", true, true, nine, true},
      {"(U),Joe Caller,01-06-2025,09:14,A B.ZIP\r\n\r\n\r\n", true, true, nine, true},
      {"(D),A,01-01-2024,00:00,X\r\n(D),Joe,01-06-2025,09:14,A.ZIP", true, true, nine, false},
      {"\xEF\xBB\xBF(D),Joe,01-06-2025,09:14,A.ZIP\n", true, true, nine, true},
      {"...2025,00:00,X\r\n(D),Joe,01-06-2025,09:14,A.ZIP\r\n", false, true, nine, true},
      {"", true, true, std::nullopt, true},
      {"\r\n\r\n", true, true, std::nullopt, true},
      {std::string(512, 'x'), false, false, std::nullopt, false},
      {"\r\n\r\n", false, false, std::nullopt, true},
      {"(L),SYSOP,01-06-2025 08:00,0,LOGON\r\n", true, false, std::nullopt, true},
      {"(D),Joe,01-06-2025,09:14\r\n", true, false, std::nullopt, true},
      {"(D),,01-06-2025,09:14,A.ZIP\r\n", true, false, std::nullopt, true},
      {"(D),Joe,02-30-2025,09:14,A.ZIP\r\n", true, false, std::nullopt, true},
      {"(D),Joe,01-06-2025,24:00,A.ZIP\r\n", true, false, std::nullopt, true},
      {"(D),Joe,01-06-2025,09:14,A.ZIP\r\n\x1a", true, false, std::nullopt, false},
      {"(D),Joe,01-06-2025,09:1,A.ZIP\r\n", true, false, std::nullopt, true},
  };
  for (const tailcase& c : cases) {
    takenover taken = readtakeover(c.tail, c.whole);
    EXPECT_EQ(taken.read, c.read) << c.tail;
    EXPECT_EQ(taken.upto, c.upto) << c.tail;
    EXPECT_EQ(taken.lineended, c.lineended) << c.tail;
  }
}

}  // namespace
