/*
 * Checks the text form of a saved reading state and the hash that goes with it. A filled state and
 * the exact text it must give are kept side by side: writing the state has to produce that text,
 * and reading the text has to produce a state that writes the same again. The refusal tests damage
 * copies of that text and compare the line named in the error, so a line added to or taken from it
 * shifts the expected numbers, and a change to the state has to be made in both places.
 */
#include "logs/historystate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A state with a log of each package, every field of their sessions set.
historystate fullstate() {
  historystate state;
  state.length = 123456;
  state.taillength = 4096;
  state.tailhash = 0x0123456789abcdefull;
  state.after = makestamp({2025, 1, 6}, 9, 14);
  historylog synchronet;
  synchronet.format = logformat::synchronet;
  synchronet.path = "/sbbs/data/logs/010625.log";
  synchronet.identity = {true, 2049, 1234567};
  // The order is head length, head hash, tail length, tail hash. The largest 64-bit hash shows
  // that all sixteen hex digits are written.
  synchronet.print = {4096, 1, 4096, 0xffffffffffffffffull};
  synchronet.seen = {2025, 1, 7};
  synchronet.state.offset = 5000;
  synchronet.state.lineno = 120;
  synchronet.state.anylines = true;
  synchronet.state.synchronet = {true, makestamp({2025, 1, 6}, 23, 59), "Joe \"The\" Caller\\", true, {}};
  historylog mystic;
  mystic.format = logformat::mystic;
  mystic.path = "C:\\MYSTIC\\LOGS\\NODE1.LOG";
  // Only 7 bytes have been read here, so head and tail cover 7 and not 4096; the reader refuses a
  // head of 6 beside an offset of 7.
  mystic.print = {7, 2, 7, 2};
  mystic.seen = {2024, 12, 31};
  mystic.state.offset = 7;
  // The length is given because the text ends in a NUL, which a plain literal would lose: 12
  // bytes, not 11. Tab, 0x7f and NUL are written as \x escapes, while the byte 0x81 goes out as it
  // is.
  mystic.state.mystic.user = std::string("J\x81rgen\ttab\x7f\0", 12);
  mystic.state.mystic.known = true;
  historylog wwiv;
  wwiv.format = logformat::wwiv;
  wwiv.path = "gfiles/250106.log";
  // A known identity of two zeros is written "identity 0 0", which must stay distinct from the
  // "identity none" of the log above, whose identity is not set.
  wwiv.identity = {true, 0, 0};
  wwiv.print = {4096, 3, 4096, 4};
  wwiv.seen = {2025, 1, 7};
  wwiv.state.offset = 99999;
  wwiv.state.lineno = 3000;
  wwiv.state.anylines = true;
  // The second caller holds the edge values: empty strings, an instance of -1, and a stamp of 0,
  // which is written as 0000-03-01 00:00.
  wwiv.state.wwiv.open = {{"Joe Caller", "12", 1, makestamp({2025, 1, 6}, 9, 14), false},
                          {"", "", -1, 0, true}};
  wwiv.state.wwiv.whose = wwivowner::caller;
  // An index into open, so 1 is the second caller; with two callers, 2 is refused.
  wwiv.state.wwiv.owner = 1;
  wwiv.state.wwiv.afterlogon = true;
  wwiv.state.wwiv.unsettledends = 2;
  wwiv.state.wwiv.known = true;
  wwiv.state.wwiv.waiting = {{2990, 'U', "up load.zip"}, {2991, 'D', "a,b"}};
  state.logs = {synchronet, mystic, wwiv};
  return state;
}

const std::string fulltext =
    "boardlog state 1\n"
    "# boardlog --update: how far each log has been read into the transfer log\n"
    "# beside this file, so that every transfer is written to it once. A run\n"
    "# replaces this file whole; see man boardlog, \"The state file\".\n"
    "transferlog 123456 4096 0123456789abcdef\n"
    "after 2025-01-06 09:14\n"
    "log synchronet \"/sbbs/data/logs/010625.log\"\n"
    "identity 2049 1234567\n"
    "read 5000 120 yes\n"
    "head 4096 0000000000000001\n"
    "tail 4096 ffffffffffffffff\n"
    "seen 2025-01-07\n"
    "synchronet yes 2025-01-06 23:59 \"Joe \\x22The\\x22 Caller\\x5c\" yes\n"
    "log mystic \"C:\\x5cMYSTIC\\x5cLOGS\\x5cNODE1.LOG\"\n"
    "identity none\n"
    "read 7 0 no\n"
    "head 7 0000000000000002\n"
    "tail 7 0000000000000002\n"
    "seen 2024-12-31\n"
    "mystic \"J\x81rgen\\x09tab\\x7f\\x00\" yes\n"
    "log wwiv \"gfiles/250106.log\"\n"
    "identity 0 0\n"
    "read 99999 3000 yes\n"
    "head 4096 0000000000000003\n"
    "tail 4096 0000000000000004\n"
    "seen 2025-01-07\n"
    "wwiv caller 1 yes no 2 yes\n"
    "caller \"Joe Caller\" \"12\" 1 2025-01-06 09:14 no\n"
    "caller \"\" \"\" -1 0000-03-01 00:00 yes\n"
    "waiting 2990 U \"up load.zip\"\n"
    "waiting 2991 D \"a,b\"\n";

TEST(historystate, isWrittenOneFactALineAndReadBackWhole) {
  const historystate state = fullstate();
  EXPECT_EQ(writehistorystate(state), fulltext);
  historystate read;
  std::string error;
  ASSERT_TRUE(readhistorystate(fulltext, read, error)) << error;
  // Comparing the written texts covers each written field without comparing the states member by
  // member.
  EXPECT_EQ(writehistorystate(read), fulltext);
  EXPECT_EQ(read.logs[2].state.wwiv.open[1].instance, -1);
  EXPECT_EQ(read.logs[1].state.mystic.user, state.logs[1].state.mystic.user);
  // As a sysop may leave it: CR LF line ends, blank lines, comments.
  std::string edited;
  // One line end becomes three, the last closing a comment, so the facts keep their order but not
  // their line numbers. The state read into still holds three logs, so a reader that added to it
  // instead of replacing it would fail the comparison below.
  for (char c : fulltext) edited += c == '\n' ? std::string("\r\n\r\n# note\r\n") : std::string(1, c);
  ASSERT_TRUE(readhistorystate(edited, read, error)) << error;
  EXPECT_EQ(writehistorystate(read), fulltext);
}

// A line changed in the text above, and what the reading says of it.
TEST(historystate, aTextThatIsNoStateSaysWhichLine) {
  struct brokencase {
    std::string from, to, error;
  } cases[] = {
      {"boardlog state 1", "boardlog state 2", "not boardlog's state"},
      {"transferlog 123456 4096 0123456789abcdef\n", "", "line 6: not understood"},
      {"transferlog 123456 4096", "transferlog 123456 4095", "line 5: not understood"},
      {"0123456789abcdef", "0123456789abcdeg", "line 5: not understood"},
      {"after 2025-01-06 09:14", "after 2025-02-30 09:14", "line 6: not understood"},
      {"after 2025-01-06 09:14", "after 2025-01-06 24:00", "line 6: not understood"},
      {"log synchronet", "log pcboard", "line 7: not understood"},
      {"identity 2049 1234567", "identity 2049", "line 8: not understood"},
      {"read 5000 120 yes", "read 5000 120 maybe", "line 9: not understood"},
      {"read 5000 120 yes", "read 18446744073709551616 120 yes", "line 9: not understood"},
      {"head 4096 0000000000000001\n", "", "line 13: not understood"},
      {"head 7 0000000000000002", "head 6 0000000000000002", "line 21: not understood"},
      {"read 7 0 no", "read 0 0 no", "line 21: not understood"},
      {"seen 2024-12-31", "seen 2024-13-31", "line 19: not understood"},
      {"\"J\x81rgen", "\"J\x81rgen\t", "line 20: not understood"},
      {"\\x09tab", "\\xZ9tab", "line 20: not understood"},
      {"\" yes\nlog wwiv", " yes\nlog wwiv", "line 20: not understood"},
      {"wwiv caller 1", "wwiv caller 2", "cut short"},
      {"wwiv caller 1", "wwiv somebody 1", "line 27: not understood"},
      {"waiting 2991 D", "waiting 2991 X", "line 31: not understood"},
      {"caller \"\" \"\" -1", "caller \"\" \"\" 10000", "line 29: not understood"},
      {"seen 2025-01-07\nwwiv", "seen 2025-01-07\nseen 2025-01-07\nwwiv", "line 27: not understood"},
      {"transferlog", "# transferlog", "line 7: not understood"},
  };
  for (const brokencase& c : cases) {
    std::string text = fulltext;
    // A case whose text is no longer found stops the test here; otherwise replace would throw on
    // npos.
    ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
    // Only the first match is changed, so a case aimed at a later log needs enough text to be
    // unique, as "seen 2025-01-07\nwwiv" has.
    text.replace(text.find(c.from), c.from.size(), c.to);
    historystate state;
    std::string error;
    EXPECT_FALSE(readhistorystate(text, state, error)) << c.to;
    EXPECT_EQ(error, c.error) << c.to;
  }
  historystate state;
  std::string error;
  EXPECT_FALSE(readhistorystate("", state, error));
  EXPECT_EQ(error, "not boardlog's state");
}

TEST(historystate, sessionsPastWhatAReaderKeepsAreRefused) {
  std::string text = fulltext;
  std::string callers;
  // The <= adds one more than the limit. With the two callers already there, lines follow the
  // refused one, so the error must name the first too many and not the last.
  for (std::size_t i = 0; i <= mostwwivopen; ++i) callers += "caller \"A\" \"1\" 1 2025-01-06 09:14 no\n";
  text.insert(text.find("waiting 2990"), callers);
  historystate state;
  std::string error;
  EXPECT_FALSE(readhistorystate(text, state, error));
  // The two callers there and as many more as a reader keeps: the next is
  // one too many.
  EXPECT_EQ(error, "line " + std::to_string(28 + mostwwivopen) + ": not understood");
}

// A state written on one system is read on another: the hash is the same
// everywhere (64-bit FNV-1a).
TEST(hashbytes, isTheSameOnEverySystem) {
  // With no bytes to mix in, the result is the FNV-1a starting value itself.
  EXPECT_EQ(hashbytes(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(hashbytes("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(hashbytes("foobar"), 0x85944171f73967e8ull);
  // Going on from an earlier hash must equal hashing the joined bytes, so data can be hashed in
  // pieces.
  EXPECT_EQ(hashon(hashbytes("foo"), "bar"), hashbytes("foobar"));
}

}  // namespace
