/*
 * Checks a ranking of users as JSON, first as text from rankingjson and then as a file that
 * writerankingjson puts on an in-memory file system. The text tests spell out the layout, and the
 * file tests compare against rankingjson's own output, so they lean on the text tests for what is
 * correct. The two differ in one case: when the file already holds a ranking by the same program,
 * the writer adds each user's former rank. A failed write must leave the old contents in place and
 * pass its error on to reportjsonfault.
 */
#include "bulletin/rankingjson.h"

#include <gtest/gtest.h>

#include <string>

#include "run/reportbulletin.h"
#include "support/fakeconsole.h"
#include "support/memfiles.h"

namespace {

// Builds a table from users given as files, bytes and name. The grand total is summed here because
// the shares are worked out against it. Nothing is sorted, so list users from most bytes to least:
// the expected ranks follow this order.
usertable ranked(std::initializer_list<userrec> users) {
  usertable table;
  for (const userrec& user : users) {
    table.entries.push_back(user);
    table.grandtotal += user.bytes;
  }
  return table;
}

// The flag before the two range dates says whether there is a start date; when it is false, "from"
// is written as null.
const rankingheader demoheader = {"dlboard", "1.0.0", {2026, 12, 25}, {true, {2026, 11, 25}, {2026, 12, 31}}};

TEST(rankingjson, theDemoRanking) {
  usertable table = ranked({{2, 50000, "Ann Archer"},
                            {1, 40000, "Bob Baker"},
                            {1, 10000, "Fay Fox of the Far North"},
                            {1, 5000, "Cat Cole"},
                            {1, 0, "Dan Dee"}});
  // Shares are percentages of the grand total, rounded to two decimals and written as strings:
  // 50000 of 105000 is 47.619, so "47.62". A user with 0 bytes is still listed.
  EXPECT_EQ(rankingjson(demoheader, table),
            "{\n"
            "  \"program\": \"dlboard\",\n"
            "  \"version\": \"1.0.0\",\n"
            "  \"today\": \"2026-12-25\",\n"
            "  \"from\": \"2026-11-25\",\n"
            "  \"to\": \"2026-12-31\",\n"
            "  \"grandtotal\": 105000,\n"
            "  \"users\": [\n"
            "    {\n      \"rank\": 1,\n      \"name\": \"Ann Archer\",\n      \"bytes\": 50000,\n"
            "      \"files\": 2,\n      \"share\": \"47.62\"\n    },\n"
            "    {\n      \"rank\": 2,\n      \"name\": \"Bob Baker\",\n      \"bytes\": 40000,\n"
            "      \"files\": 1,\n      \"share\": \"38.10\"\n    },\n"
            "    {\n      \"rank\": 3,\n      \"name\": \"Fay Fox of the Far North\",\n      \"bytes\": 10000,\n"
            "      \"files\": 1,\n      \"share\": \"9.52\"\n    },\n"
            "    {\n      \"rank\": 4,\n      \"name\": \"Cat Cole\",\n      \"bytes\": 5000,\n"
            "      \"files\": 1,\n      \"share\": \"4.76\"\n    },\n"
            "    {\n      \"rank\": 5,\n      \"name\": \"Dan Dee\",\n      \"bytes\": 0,\n"
            "      \"files\": 1,\n      \"share\": \"0.00\"\n    }\n"
            "  ]\n"
            "}\n");
}

TEST(rankingjson, noUsersEveryDateAndTheWholeShare) {
  rankingheader all = {"ulboard", "1.0.0", {2027, 1, 5}, {false, {}, {2027, 1, 5}}};
  EXPECT_EQ(rankingjson(all, usertable{}),
            "{\n  \"program\": \"ulboard\",\n  \"version\": \"1.0.0\",\n  \"today\": \"2027-01-05\",\n"
            "  \"from\": null,\n  \"to\": \"2027-01-05\",\n  \"grandtotal\": 0,\n  \"users\": []\n}\n");
  // 4294967295 is the largest 32-bit value, so a byte count passed through a signed 32-bit type
  // would show here. The text searched for runs to the end of the object, which also proves that
  // no comma follows the last user.
  std::string one = rankingjson(all, ranked({{3, 4294967295u, "Solo"}}));
  EXPECT_NE(one.find("    {\n      \"rank\": 1,\n      \"name\": \"Solo\",\n      \"bytes\": 4294967295,\n"
                     "      \"files\": 3,\n      \"share\": \"100.00\"\n    }\n  ]\n}\n"),
            std::string::npos)
      << one;
}

// The name's bytes, as the log holds them, and the JSON string they become.
TEST(rankingjson, namesAreCodePage437EscapedForJson) {
  struct namecase {
    std::string name;
    std::string json;
  } cases[] = {
      {"Ann \"The Axe\" Archer", "\"Ann \\\"The Axe\\\" Archer\""},
      {"C:\\USERS\\BOB", "\"C:\\\\USERS\\\\BOB\""},
      {"tab\there\r\n", "\"tab\\there\\r\\n\""},
      {std::string("nul\0bs\bff\f", 10), "\"nul\\u0000bs\\bff\\f\""},
      {"\x01\x1b\x1f\x7f", "\"\\u0001\\u001b\\u001f\\u007f\""},
      {"J\x81rgen M\x94ller", "\"Jürgen Möller\""},
      {"\x80\x9b\xe1\xdb\xb0\xc9\xff", "\"Ç¢ß█░╔\u00a0\""},
      {"</script>", "\"</script>\""},
  };
  for (const namecase& c : cases) {
    std::string json = rankingjson(demoheader, ranked({{1, 10, c.name}}));
    // Taking in the lines around the name pins the whole value, closing quote included.
    std::string expected = "\"rank\": 1,\n      \"name\": " + c.json + ",\n      \"bytes\": 10,";
    EXPECT_NE(json.find(expected), std::string::npos) << json;
  }
}

// A table of users enough for the file to be written in several pieces.
usertable manyusers() {
  usertable many;
  for (std::uint32_t i = 0; i < 5000; ++i) {
    // Bytes fall from 5000 to 1, which keeps the table in ranking order; the total is 12502500.
    many.entries.push_back({1, 5000 - i, "USER " + std::to_string(i)});
    many.grandtotal += 5000 - i;
  }
  return many;
}

// Written in pieces, a ranking of many users is the object whole.
TEST(writerankingjson, replacesTheFileWhole) {
  const usertable many = manyusers();
  const usertable none;
  // Keeps the table above 196608 bytes of JSON. The later-write case of the failure test depends
  // on this too, since its fault at 153600 must fall inside the output.
  EXPECT_GT(rankingjson(demoheader, many).size(), 3u * 64 * 1024);
  for (const usertable* table : {&many, &none}) {
    memfiles files;
    files.addfile("/bbs/web/top.json", "old");
    jsonoutcome outcome = writerankingjson("web/top.json", demoheader, *table, files);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.error, "");
    // "old" is no ranking, so no "previous" lines are added and the plain text must match exactly.
    EXPECT_EQ(files.contents("/bbs/web/top.json"), rankingjson(demoheader, *table));
    EXPECT_EQ(files.openoutputs(), 0u);
    fakeconsole screen;
    EXPECT_EQ(reportjsonfault(outcome, "web/top.json", screen), 0);
    EXPECT_EQ(screen.errors, "");
  }
}

// Each user's rank in the ranking the file held: who rose, who fell, who
// is new; a file that held no ranking of the program gives no "previous".
TEST(writerankingjson, eachUsersRankInTheFileBefore) {
  const usertable first = ranked({{1, 300, "Ann"}, {1, 200, "J\x81rgen"}, {1, 100, "Cat"}});
  const usertable second = ranked({{1, 400, "Cat"}, {1, 300, "Ann"}, {1, 50, "Dan"}, {1, 20, "J\x81rgen"}});
  const std::string user =
      "    {\n      \"rank\": %R,\n      \"previous\": %P,\n      \"name\": \"%N\",\n";
  // The former rank goes in without quotes, so "null" stands for a JSON null and not a string.
  auto entry = [&](const char* rank, const char* previous, const char* name) {
    std::string text = user;
    text.replace(text.find("%R"), 2, rank);
    text.replace(text.find("%P"), 2, previous);
    text.replace(text.find("%N"), 2, name);
    return text;
  };
  memfiles files;
  // The directory exists but holds no top.json, so the first write has no ranking to compare with.
  files.adddirectory("/bbs");
  ASSERT_TRUE(writerankingjson("top.json", demoheader, first, files).written);
  EXPECT_EQ(files.contents("/bbs/top.json"), rankingjson(demoheader, first));
  EXPECT_EQ(files.contents("/bbs/top.json").find("previous"), std::string::npos);
  ASSERT_TRUE(writerankingjson("top.json", demoheader, second, files).written);
  const std::string json = files.contents("/bbs/top.json");
  // Cat rises from 3 to 1, Ann falls from 1 to 2 and Dan is new. Jürgen's 2 shows that a UTF-8
  // name read from the file is matched to the table's code page 437 name.
  for (const std::string& expected :
       {entry("1", "3", "Cat"), entry("2", "1", "Ann"), entry("3", "null", "Dan"), entry("4", "2", "Jürgen")}) {
    EXPECT_NE(json.find(expected), std::string::npos) << expected << json;
  }
  EXPECT_EQ(files.openinputs(), 0u);

  // The first case differs from a usable file in its program name. The cut one keeps the right
  // program name but ends after 100 characters, before "users".
  struct notarankingcase {
    const char* what;
    std::string old;
  } cases[] = {
      {"ulboard's ranking", rankingjson({"ulboard", "1.0.0", {2026, 12, 25}, {}}, first)},
      {"no JSON", "old"},
      {"cut short", rankingjson(demoheader, first).substr(0, 100)},
  };
  for (const notarankingcase& c : cases) {
    memfiles again;
    again.addfile("/bbs/top.json", c.old);
    ASSERT_TRUE(writerankingjson("top.json", demoheader, second, again).written) << c.what;
    EXPECT_EQ(again.contents("/bbs/top.json"), rankingjson(demoheader, second)) << c.what;
  }
}

TEST(writerankingjson, aFailureLeavesTheOldFileAndSaysWhy) {
  const usertable many = manyusers();
  struct faultcase {
    const char* what;
    std::string path;
    std::size_t failwriteat;
    bool failcommit;
    std::string error;
  } cases[] = {
      {"no such directory", "nowhere/top.json", nofault, false, "No such file or directory"},
      {"the first write fails", "web/top.json", 1, false, "No space left on device"},
      {"a later write fails", "web/top.json", 150 * 1024, false, "No space left on device"},
      {"the commit fails", "web/top.json", nofault, true, "No space left on device"},
  };
  for (const faultcase& c : cases) {
    memfiles files;
    files.addfile("/bbs/web/top.json", "old");
    // Set in every case; nofault and false leave the single faults switched off.
    files.failwritepath = "/bbs/web/top.json";
    files.failwriteat = c.failwriteat;
    files.failcommit = c.failcommit;
    jsonoutcome outcome = writerankingjson(c.path, demoheader, many, files);
    EXPECT_FALSE(outcome.written) << c.what;
    // This holds for the missing directory too, where the path written is a different one.
    EXPECT_EQ(files.contents("/bbs/web/top.json"), "old") << c.what;
    EXPECT_EQ(files.openoutputs(), 0u) << c.what;
    fakeconsole screen;
    EXPECT_EQ(reportjsonfault(outcome, c.path, screen), 255) << c.what;
    // The path is shown as the caller gave it, not as resolved under /bbs, and the error text
    // appears both in the heading and after the path.
    EXPECT_EQ(screen.errors, "Error writing json file:: " + c.error + "\n  \"" + c.path + "\": " + c.error + "\n")
        << c.what;
  }
}

}  // namespace
