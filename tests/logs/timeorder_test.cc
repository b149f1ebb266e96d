#include "logs/timeorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lines given as (minutes, text): what comes out, each text ended by "|",
// and what had come out before each line went in.
struct ordered {
  std::string out;
  std::vector<std::string> before;
};

ordered order(const std::vector<std::pair<stamp, std::string>>& lines) {
  timeorder held;
  ordered result;
  auto emit = [&](std::string_view bytes) { result.out += bytes; };
  for (const auto& [when, text] : lines) {
    result.before.push_back(result.out);
    orderline(held, when, text + "|", emit);
  }
  flushlines(held, emit);
  return result;
}

TEST(orderline, givesTheLinesOldestFirstEqualStampsAsRead) {
  struct ordercase {
    std::vector<std::pair<stamp, std::string>> lines;
    std::string out;
  };
  const stamp day = minutesperday;
  const ordercase cases[] = {
      {{}, ""},
      {{{5, "a"}, {3, "b"}, {4, "c"}}, "b|c|a|"},
      // A session's lines share its stamp and keep their order, also when
      // another session of that stamp came first.
      {{{10, "a1"}, {10, "a2"}, {5, "b"}, {10, "c"}, {10, "d"}}, "b|a1|a2|c|d|"},
      // The session that began before midnight, in the next day's log.
      {{{day + 600, "morning"}, {day - 10, "late"}, {day + 700, "noon"}}, "late|morning|noon|"},
      {{{3 * day, "x"}, {0, "long ago"}, {2 * day, "y"}}, "long ago|y|x|"},
  };
  for (const ordercase& c : cases) EXPECT_EQ(order(c.lines).out, c.out);
}

TEST(orderline, holdsNoLineLongerThanTwoDaysBehindTheNewest) {
  const stamp day = minutesperday;
  ordered result = order({{0, "a"}, {day, "b"}, {2 * day, "c"}, {2 * day + 1, "d"}, {5 * day, "e"}});
  // "a" goes once a line more than two days newer has been read, "b" and
  // "c" and "d" once "e" has.
  EXPECT_EQ(result.before[3], "");
  EXPECT_EQ(result.before[4], "a|");
  EXPECT_EQ(result.out, "a|b|c|d|e|");
  // A long run of lines: the bytes held stay those of the window (the room
  // of lines given out is given back once it is 64 KiB and half of it).
  timeorder held;
  std::size_t most = 0;
  std::string out;
  for (stamp when = 0; when < 100 * day; when += 10) {
    orderline(held, when, std::string(40, 'x'), [&](std::string_view bytes) { out += bytes; });
    most = std::max(most, held.bytes.size());
  }
  flushlines(held, [&](std::string_view bytes) { out += bytes; });
  EXPECT_EQ(out.size(), 40u * 14400u);
  EXPECT_LT(most, 2 * 40 * (2 * day / 10 + 2) + 64 * 1024);
}

}  // namespace
