/*
 * Checks which JSON texts count as an earlier ranking of a given program, and which rank each name
 * gets from them. A table of texts goes straight to parsepreviousranking, while a generated
 * ranking of 20000 users goes through the in-memory files to readpreviousranking, in several piece
 * sizes and with a read that fails. In both routes the found flag tells a refused text from a
 * valid ranking with no users. The last test covers rankingname, which turns code page 437 bytes
 * into UTF-8.
 */
#include "bulletin/previousranking.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/memfiles.h"

namespace {

using ranks = std::map<std::string, std::uint64_t>;

// Copied into an ordered map so that a comparison, and the printout when it fails, doesn't depend
// on the iteration order of the ranking's own container.
ranks sorted(const previousranking& ranking) { return ranks(ranking.ranks.begin(), ranking.ranks.end()); }

// What an old file holds, and whether it is a ranking of dlboard with
// these ranks.
TEST(parsepreviousranking, whatIsARankingOfTheProgram) {
  struct rankingcase {
    const char* what;
    std::string text;
    bool found;
    // Empty in every refused row, so a text that breaks off after a good user, such as "cut
    // short", must not leave that user's rank behind.
    ranks expected;
  } cases[] = {
      {"the program's own layout",
       "{\n  \"program\": \"dlboard\",\n  \"version\": \"1.0\",\n  \"today\": \"2026-01-02\",\n"
       "  \"from\": null,\n  \"to\": \"2026-01-02\",\n  \"grandtotal\": 5,\n  \"users\": [\n"
       "    {\n      \"rank\": 1,\n      \"previous\": null,\n      \"name\": \"Ann\",\n      \"bytes\": 5,\n"
       "      \"files\": 1,\n      \"share\": \"100.00\"\n    },\n"
       "    {\n      \"rank\": 2,\n      \"name\": \"Bob\",\n      \"bytes\": 0,\n"
       "      \"files\": 1,\n      \"share\": \"0.00\"\n    }\n  ]\n}\n",
       true, {{"Ann", 1}, {"Bob", 2}}},
      {"no users", "{\"program\":\"dlboard\",\"users\":[]}", true, {}},
      {"reformatted, keys in another order, more keys",
       "\r\n\t{ \"users\" : [ {\"name\":\"Ann\",\"x\":{\"y\":[1,2.5e3,true,false,null,\"z\"]},\"rank\":7} ] ,"
       " \"program\" : \"dlboard\" } \r\n",
       true, {{"Ann", 7}}},
      {"escapes and letters", "{\"program\":\"dlboard\",\"users\":[{\"rank\":1,\"name\":"
       "\"Zo\xc3\xab \\\"Z\\\" \\\\Q\\/\\b\\f\\n\\r\\t\\u0000\\u007f\\u00e9\\ud83d\\ude00\"}]}",
       true, {{std::string("Zo\xc3\xab \"Z\" \\Q/\b\f\n\r\t\0\x7f\xc3\xa9\xf0\x9f\x98\x80", 25), 1}}},
      {"a name twice keeps its first rank",
       "{\"program\":\"dlboard\",\"users\":[{\"rank\":1,\"name\":\"A\"},{\"rank\":2,\"name\":\"A\"}]}",
       true, {{"A", 1}}},
      {"another program's ranking", "{\"program\":\"ulboard\",\"users\":[{\"rank\":1,\"name\":\"A\"}]}", false, {}},
      {"no program", "{\"users\":[{\"rank\":1,\"name\":\"A\"}]}", false, {}},
      {"no users", "{\"program\":\"dlboard\"}", false, {}},
      {"users no array", "{\"program\":\"dlboard\",\"users\":{}}", false, {}},
      {"a user without a rank", "{\"program\":\"dlboard\",\"users\":[{\"name\":\"A\"}]}", false, {}},
      {"a user without a name", "{\"program\":\"dlboard\",\"users\":[{\"rank\":1}]}", false, {}},
      {"a rank of 0", "{\"program\":\"dlboard\",\"users\":[{\"rank\":0,\"name\":\"A\"}]}", false, {}},
      {"a rank not whole", "{\"program\":\"dlboard\",\"users\":[{\"rank\":1.5,\"name\":\"A\"}]}", false, {}},
      {"a rank below 0", "{\"program\":\"dlboard\",\"users\":[{\"rank\":-1,\"name\":\"A\"}]}", false, {}},
      {"a rank past 2^63",
       "{\"program\":\"dlboard\",\"users\":[{\"rank\":99999999999999999999,\"name\":\"A\"}]}", false, {}},
      {"a name no string", "{\"program\":\"dlboard\",\"users\":[{\"rank\":1,\"name\":1}]}", false, {}},
      {"cut short", "{\"program\":\"dlboard\",\"users\":[{\"rank\":1,\"name\":\"A\"}", false, {}},
      {"more after the object", "{\"program\":\"dlboard\",\"users\":[]} {}", false, {}},
      {"a raw control in a string", "{\"program\":\"dl\tboard\",\"users\":[]}", false, {}},
      {"an unknown escape", "{\"program\":\"dlboard\",\"users\":[{\"rank\":1,\"name\":\"\\x41\"}]}", false, {}},
      {"a lone surrogate", "{\"program\":\"dlboard\",\"users\":[{\"rank\":1,\"name\":\"\\udc00\"}]}", false, {}},
      {"a trailing comma", "{\"program\":\"dlboard\",\"users\":[],}", false, {}},
      {"nested past what a ranking holds",
       "{\"program\":\"dlboard\",\"users\":[],\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
       false, {}},
      {"empty", "", false, {}},
      {"a bulletin", "\x1b[0mTop downloaders\r\n", false, {}},
  };
  for (const rankingcase& c : cases) {
    // The program asked for is the same in every row, so the text alone decides the outcome.
    previousranking ranking = parsepreviousranking(c.text, "dlboard");
    EXPECT_EQ(ranking.found, c.found) << c.what;
    EXPECT_EQ(sorted(ranking), c.expected) << c.what;
  }
}

// Read from a file in pieces of any size, a ranking reads as it does
// whole; a file that is not there, or whose read fails, is none.
TEST(readpreviousranking, aFileReadInPieces) {
  std::string text = "{\"program\":\"ulboard\",\"users\":[";
  for (int i = 1; i <= 20000; ++i) {
    // The comma goes before each user but the first, since a trailing comma would make the text
    // invalid. The whole comes to more than 600000 bytes.
    text += (i > 1 ? ",{\"rank\":" : "{\"rank\":") + std::to_string(i) + ",\"name\":\"USER " +
            std::to_string(i) + "\"}";
  }
  text += "]}";
  // Pieces of one byte split every key, number and name across reads.
  for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
    memfiles files;
    // Stored under the full path but asked for below as plain "up.json", so the name has to
    // resolve against /bbs.
    files.addfile("/bbs/up.json", text);
    files.readchunk = chunk;
    previousranking ranking = readpreviousranking(files, "up.json", "ulboard");
    EXPECT_TRUE(ranking.found);
    EXPECT_EQ(ranking.ranks.size(), 20000u);
    // The subscript would insert a missing name with rank 0, so the size is checked before it.
    EXPECT_EQ(ranking.ranks["USER 12345"], 12345u);
    EXPECT_EQ(files.openinputs(), 0u);
  }
  memfiles files;
  // Has to run before addfile, while the file is still absent.
  EXPECT_FALSE(readpreviousranking(files, "up.json", "ulboard").found);
  files.addfile("/bbs/up.json", text);
  files.failreadpath = "/bbs/up.json";
  // The offset of the closing brace: all 20000 users come before it, yet the result must still be
  // no ranking.
  files.failreadat = text.size() - 1;
  EXPECT_FALSE(readpreviousranking(files, "up.json", "ulboard").found);
  // The failed read has to close its input too.
  EXPECT_EQ(files.openinputs(), 0u);
}

TEST(rankingname, bytesAbove127AreTheirCodePage437Letters) {
  // The lengths are explicit because the text holds zero bytes: 11 counts the written \0 and the
  // literal's own terminator. The result is 12 because ü takes two bytes in UTF-8; the bytes up to
  // 127, controls included, stay as they are.
  EXPECT_EQ(rankingname(std::string("J\x81rgen \x01\x7f\0", 11)), std::string("Jürgen \x01\x7f\0", 12));
  // 0x80 and 0xff are the two ends of the translated range; 0xff becomes a no-break space.
  EXPECT_EQ(rankingname("\x80\xdb\xff"), "Ç█\u00a0");
}

}  // namespace
