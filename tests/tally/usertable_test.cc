/*
 * Checks the table that sums entries and bytes per user name, from crediting through to ranking.
 * credituser finds or adds a name and returns its place, addlength later adds bytes at that place,
 * and both raise grandtotal. Before rankusers the users are read in first-seen order through
 * listusers and usercount; ranking puts them into entries by falling bytes and leaves those two
 * with nothing to give. The tests press on the points where users could be mixed up or sizes lost:
 * near-equal names, clashing hashes, growth of the index and figures past 32 bits.
 */
#include "tally/usertable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "support/tallies.h"

namespace {

TEST(usertable, creditsAndRanksTheWorkedExample) {
  usertable table;
  credituser(table, "ANN", 10);
  credituser(table, "BOB", 2);
  credituser(table, "CAL", 90);
  credituser(table, "ANN", 20);
  credituser(table, "DEE", 0);
  // Together with the first credit this gives BOB ten entries and 20 bytes: the most entries but
  // only third by bytes, so a ranking by count would fail below.
  for (int i = 0; i < 9; ++i) credituser(table, "BOB", 2);
  credituser(table, "ANN", 20);
  credituser(table, "DEE", 0);
  const std::vector<tally> firstseen = {
      {"ANN", 3, 50}, {"BOB", 10, 20}, {"CAL", 1, 90}, {"DEE", 2, 0}};
  EXPECT_EQ(tallies(table), firstseen);
  EXPECT_EQ(table.grandtotal, 160u);

  rankusers(table);
  const std::vector<tally> ranked = {
      {"CAL", 1, 90}, {"ANN", 3, 50}, {"BOB", 10, 20}, {"DEE", 2, 0}};
  EXPECT_EQ(tallies(table), ranked);
  EXPECT_EQ(table.grandtotal, 160u);
}

TEST(usertable, namesAreComparedExactly) {
  // Every one of these names is a user of its own.
  const std::vector<std::string> names = {
      "JOHN DOE", "John Doe", "JOHN DOE ", " JOHN DOE", "JOHN  DOE",
      std::string("JOHN\0DOE", 8), std::string("JOHN\0", 5), "JOHN",
      "JOHN DOE\t", std::string(59, 'x'), std::string(200, 'x'), std::string(201, 'x'),
  };
  usertable table;
  // The second round must find each of the 12 names again, so 24 credits leave 12 users with a
  // count of 2. The names with a NUL inside, and the two that agree in their first 200 characters,
  // need the full length to be compared.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& name : names) credituser(table, name, 1);
  }
  const std::vector<userrec> users = listusers(table);
  ASSERT_EQ(users.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(users[i].name, names[i]) << i;
    EXPECT_EQ(users[i].count, 2u) << i;
  }
}

TEST(usertable, anEmptyNameIsAUserLikeAnyOther) {
  usertable table;
  // A default string_view has a null data pointer and "" does not, yet both have length 0 and must
  // reach the same user, with 3 + 4 = 7 bytes. A single NUL character has length 1 and is another
  // user.
  credituser(table, std::string_view(), 3);
  credituser(table, "", 4);
  credituser(table, std::string(1, '\0'), 5);
  const std::vector<tally> users = {{"", 2, 7}, {std::string(1, '\0'), 1, 5}};
  EXPECT_EQ(tallies(table), users);
}

TEST(usertable, oneBigFileOutranksManySmallOnes) {
  usertable table;
  for (int i = 0; i < 10; ++i) credituser(table, "MANY", 20);
  credituser(table, "ONE", 900);
  credituser(table, "NONE", 0);
  rankusers(table);
  const std::vector<tally> ranked = {{"ONE", 1, 900}, {"MANY", 10, 200}, {"NONE", 1, 0}};
  EXPECT_EQ(tallies(table), ranked);
}

TEST(usertable, equalBytesKeepFirstSeenOrder) {
  usertable table;
  credituser(table, "D", 5);
  credituser(table, "A", 7);
  credituser(table, "C", 5);
  credituser(table, "B", 7);
  credituser(table, "E", 5);
  // The two users with 7 bytes move ahead of the three with 5, while A, B and D, C, E each stay in
  // the order of crediting; a sort that is not stable could swap them.
  rankusers(table);
  const std::vector<tally> ranked = {
      {"A", 1, 7}, {"B", 1, 7}, {"D", 1, 5}, {"C", 1, 5}, {"E", 1, 5}};
  EXPECT_EQ(tallies(table), ranked);
}

TEST(usertable, rankingWeighsEveryByteOfTheFigure) {
  // Figures that differ in one byte each, highest first once ranked; equal
  // ones keep the order they were first seen in.
  const std::pair<const char*, std::uint32_t> users[] = {
      {"LOW", 0x000000FFu},  {"MID", 0x0000FF00u},  {"TOP", 0xFF000000u},
      {"HIGH", 0x00FF0000u}, {"TOP2", 0xFF000000u}, {"ALL", 0xFFFFFFFFu},
      {"NONE", 0},           {"MIX", 0x01020304u},  {"MIX2", 0x01020403u},
  };
  usertable table;
  for (const auto& [name, bytes] : users) credituser(table, name, bytes);
  // MIX2 and MIX agree in their two high bytes. The next byte, 0x04 against 0x03, puts MIX2 first
  // although MIX has the larger lowest byte.
  rankusers(table);
  const std::vector<tally> ranked = {
      {"ALL", 1, 0xFFFFFFFFu}, {"TOP", 1, 0xFF000000u}, {"TOP2", 1, 0xFF000000u},
      {"MIX2", 1, 0x01020403u}, {"MIX", 1, 0x01020304u}, {"HIGH", 1, 0x00FF0000u},
      {"MID", 1, 0x0000FF00u}, {"LOW", 1, 0x000000FFu}, {"NONE", 1, 0}};
  EXPECT_EQ(tallies(table), ranked);
}

TEST(usertable, rankingWeighsEveryByteOfASixtyFourBitFigure) {
  // The same, with figures that differ only above their low 32 bits, or
  // in one byte among equal high ones.
  const std::pair<const char*, std::uint64_t> users[] = {
      {"B4", 0x000000FF00000000u}, {"B7", 0xFF00000000000000u}, {"LOW", 0x00000000FFFFFFFFu},
      {"B5", 0x0000FF0000000000u}, {"B6", 0x00FF000000000000u}, {"B7 TOO", 0xFF00000000000000u},
      {"MOST", 0xFFFFFFFFFFFFFFFFu}, {"MIXA", 0x0102030405060708u}, {"MIXB", 0x0102030405060807u},
      {"NONE", 0},                 {"B4 TOO", 0x000000FF00000000u},
  };
  usertable table;
  for (const auto& [name, bytes] : users) credituser(table, name, bytes);
  // The low 32 bits of B4 are all zero, so a ranking that weighed only those would put it level
  // with NONE instead of above LOW.
  rankusers(table);
  const std::vector<tally> ranked = {
      {"MOST", 1, 0xFFFFFFFFFFFFFFFFu}, {"B7", 1, 0xFF00000000000000u},
      {"B7 TOO", 1, 0xFF00000000000000u}, {"MIXB", 1, 0x0102030405060807u},
      {"MIXA", 1, 0x0102030405060708u}, {"B6", 1, 0x00FF000000000000u},
      {"B5", 1, 0x0000FF0000000000u}, {"B4", 1, 0x000000FF00000000u},
      {"B4 TOO", 1, 0x000000FF00000000u}, {"LOW", 1, 0x00000000FFFFFFFFu}, {"NONE", 1, 0}};
  EXPECT_EQ(tallies(table), ranked);
}

TEST(usertable, bytesAndGrandtotalRunPast2To32Whole) {
  usertable table;
  credituser(table, "BIG", 4294967295u);
  // 4294967295 + 2 is 2^32 + 1, which 32 bits would keep as 1.
  credituser(table, "BIG", 2);
  EXPECT_EQ(listusers(table)[0].bytes, 4294967297u);
  EXPECT_EQ(table.grandtotal, 4294967297u);

  usertable two;
  credituser(two, "A", 4294967295u);
  credituser(two, "B", 2);
  // Place 1 is B, the second user credited. Its 2 + 4294967294 bytes make exactly 2^32, and with
  // the 2^32 - 1 of A the grand total is 2^33 - 1.
  addlength(two, 1, 4294967294u);
  EXPECT_EQ(listusers(two)[0].bytes, 4294967295u);
  EXPECT_EQ(listusers(two)[1].bytes, 4294967296u);
  EXPECT_EQ(two.grandtotal, 8589934591u);

  // A 5 GB month ranks above a 1 GB one (in 32 bits it was 705032704).
  usertable month;
  credituser(month, "ONE GB", 1000000000u);
  for (int i = 0; i < 5; ++i) credituser(month, "FIVE GB", 1000000000u);
  credituser(month, "DVD", 4700000000u);
  rankusers(month);
  const std::vector<tally> ranked = {
      {"FIVE GB", 5, 5000000000u}, {"DVD", 1, 4700000000u}, {"ONE GB", 1, 1000000000u}};
  EXPECT_EQ(tallies(month), ranked);
  EXPECT_EQ(month.grandtotal, 10700000000u);

  // The largest lengths a file can have, summed to the most 64 bits hold.
  usertable huge;
  credituser(huge, "A", 9223372036854775807u);
  credituser(huge, "B", 9223372036854775807u);
  // This byte takes A to 2^63, which a signed comparison would read as negative and rank below B,
  // and takes the grand total to 2^64 - 1, one short of wrapping to 0.
  credituser(huge, "A", 1);
  EXPECT_EQ(huge.grandtotal, 18446744073709551615u);
  rankusers(huge);
  const std::vector<tally> rankedhuge = {{"A", 2, 9223372036854775808u},
                                         {"B", 1, 9223372036854775807u}};
  EXPECT_EQ(tallies(huge), rankedhuge);
}

TEST(usertable, anEmptyTableStaysEmpty) {
  usertable table;
  rankusers(table);
  EXPECT_TRUE(table.entries.empty());
  EXPECT_EQ(table.grandtotal, 0u);
}

TEST(usertable, aHundredThousandUsersAreCreditedAndRankedInFull) {
  constexpr std::uint32_t users = 100000;
  // User i gets bytes (i * 7) % 1000 in two entries, the second pass in the
  // opposite order, so every user is found again among all the others.
  auto nameof = [](std::uint32_t i) { return "USER " + std::to_string(i); };
  auto share = [](std::uint32_t i) { return (i * 7) % 1000; };
  usertable table;
  for (std::uint32_t i = 0; i < users; ++i) credituser(table, nameof(i), share(i));
  // Testing i before lowering it lets the unsigned counter stop after 0 instead of wrapping round.
  // User 3 gets 21 bytes in the first pass and 22 in this one, 2 * 21 + 1 = 43 in all.
  for (std::uint32_t i = users; i-- > 0;) credituser(table, nameof(i), share(i) + 1);
  const std::vector<userrec> firstseen = listusers(table);
  ASSERT_EQ(firstseen.size(), users);
  ASSERT_EQ(usercount(table), users);
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < users; ++i) {
    const userrec& user = firstseen[i];
    ASSERT_EQ(user.name, nameof(i));
    ASSERT_EQ(user.count, 2u) << i;
    ASSERT_EQ(user.bytes, 2 * share(i) + 1) << i;
    sum += user.bytes;
  }
  // With 100 users for each share from 0 to 999 the sum is 100 * 1000 * 1000 = 100000000, which
  // fits in 32 bits, so the cast changes nothing.
  EXPECT_EQ(table.grandtotal, static_cast<std::uint32_t>(sum));

  rankusers(table);
  ASSERT_EQ(table.entries.size(), users);
  // bytes 2 * s + 1 for s = 999 down to 0, each s held by the 100 users
  // i with (i * 7) % 1000 == s, in first-seen (increasing) order.
  std::vector<std::vector<std::uint32_t>> byshare(1000);
  for (std::uint32_t i = 0; i < users; ++i) byshare[share(i)].push_back(i);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t s = 1000; s-- > 0;) {
    expected.insert(expected.end(), byshare[s].begin(), byshare[s].end());
  }
  ASSERT_EQ(expected.size(), users);
  // Each block of 100 ranks has one figure: rank 32768 lies in block 327, so its share is 999 -
  // 327 = 672 and its bytes are 1345.
  for (std::uint32_t rank = 0; rank < users; ++rank) {
    ASSERT_EQ(table.entries[rank].name, nameof(expected[rank])) << rank;
    ASSERT_EQ(table.entries[rank].bytes, 2 * share(expected[rank]) + 1) << rank;
    ASSERT_EQ(table.entries[rank].count, 2u) << rank;
  }
  // Beyond 32767 and 65535 nothing folds back.
  EXPECT_EQ(table.entries[32768].bytes, 2 * (999 - 32768 / 100) + 1);
  EXPECT_EQ(table.entries[99999].bytes, 1u);
}

TEST(usertable, namesWhoseHashesShareTheirTopBitsStayApart) {
  // Two names whose hashes agree in their top 24 bits share both the tag
  // and, in an index of up to 2^24 slots, the slot they start from: the
  // names themselves must tell them apart, also once the index has grown.
  std::unordered_map<std::uint64_t, std::string> seen;
  std::string first, second;
  // Runs until two names clash, which must happen, since 2^24 + 1 names cannot all differ in 24
  // bits.
  for (std::uint32_t i = 0; second.empty(); ++i) {
    std::string name = "USER ";
    name += std::to_string(i);
    // The shift leaves the top 24 of 64 bits as the key. When the key is taken, try_emplace keeps
    // the stored name and returns its position, which yields the earlier name of the pair.
    auto [it, added] = seen.try_emplace(userhash(name) >> 40, name);
    if (!added) {
      first = it->second;
      second = name;
    }
  }
  usertable table;
  credituser(table, first, 1);
  credituser(table, second, 10);
  credituser(table, first, 100);
  // These users bring no bytes and only make the index grow before second is credited again. The
  // sums 1 + 100 and 10 + 1000 show by their digits which credit went to whom.
  for (std::uint32_t i = 0; i < 3000; ++i) credituser(table, std::to_string(i) + " OTHER", 0);
  credituser(table, second, 1000);
  const std::vector<userrec> users = listusers(table);
  ASSERT_EQ(users.size(), 3002u);
  EXPECT_EQ(users[0].name, first);
  EXPECT_EQ(users[0].bytes, 101u);
  EXPECT_EQ(users[0].count, 2u);
  EXPECT_EQ(users[1].name, second);
  EXPECT_EQ(users[1].bytes, 1010u);
  EXPECT_EQ(users[1].count, 2u);
}

TEST(usertable, aLengthAddedLaterReachesTheUserAtThatPlace) {
  usertable table;
  // The place returned here is handed to addlength further down, so it must stay valid while 2000
  // more users are added, and crediting ANN again must return the same one.
  std::uint32_t ann = credituser(table, "ANN", 0);
  std::uint32_t bob = credituser(table, "BOB", 5);
  EXPECT_EQ(credituser(table, "ANN", 0), ann);
  for (std::uint32_t i = 0; i < 2000; ++i) credituser(table, std::to_string(i) + "U", 1);
  addlength(table, ann, 70);
  addlength(table, bob, 4294967295u);
  // addlength raises the bytes but not the count: BOB still has one entry, and ANN has two from
  // her two credits.
  const std::vector<tally> firstthree = {{"ANN", 2, 70}, {"BOB", 1, 4294967300u}, {"0U", 1, 1}};
  std::vector<tally> all = tallies(table);
  all.resize(3);
  EXPECT_EQ(all, firstthree);
  EXPECT_EQ(table.grandtotal, 4294969370u);  // 5 + 2000 + 70 + 4294967295
  EXPECT_EQ(usercount(table), 2002u);
  rankusers(table);
  EXPECT_EQ(usercount(table), 0u);
  EXPECT_TRUE(listusers(table).empty());
  EXPECT_EQ(table.entries[0].name, "BOB");  // past 2^32, whole
  // Ranking a ranked table again changes nothing.
  const std::vector<tally> ranked = tallies(table);
  // usercount is already 0 here, so a second ranking that rebuilt entries from the unranked users
  // would leave it empty.
  rankusers(table);
  EXPECT_EQ(tallies(table), ranked);
}

}  // namespace
