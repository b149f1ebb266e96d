#include "tally/lookuppool.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/memfiles.h"
#include "support/slowfiles.h"

namespace {

// "F" and the number.
std::string fname(int i) {
  std::string name = "F";
  name += std::to_string(i);
  return name;
}

// Two download directories: F0 … F99 in a/ (F<i> is i bytes long), F50 …
// F149 in b/ as well (1000 + i bytes), so F100 … F149 are found only in
// the later one and F150 on nowhere.
struct share {
  memfiles files;
  dirlist list;

  share() {
    for (int i = 0; i < 100; ++i) files.addfile("/bbs/a/" + fname(i), std::string(i, 'a'));
    for (int i = 50; i < 150; ++i) {
      files.addfile("/bbs/b/" + fname(i), std::string(1000 + i, 'b'));
    }
    adddirentry(list, files, "/bbs/a/");
    adddirentry(list, files, "/bbs/b/");
  }
  static std::uint32_t length(int i) {
    return i < 100 ? static_cast<std::uint32_t>(i) : i < 150 ? 1000u + i : 0u;
  }
};

// Every result until nothing is outstanding, by number; a number that
// comes back twice is counted in twice.
std::map<std::uint32_t, std::vector<std::uint32_t>> everyresult(lookuppool& pool) {
  std::vector<lookupresult> results;
  while (waitlengths(pool, results) != 0) {
  }
  std::map<std::uint32_t, std::vector<std::uint32_t>> bynumber;
  for (const lookupresult& result : results) bynumber[result.number].push_back(result.length);
  return bynumber;
}

TEST(lookuppool, everyNameComesBackOnceWithItsLength) {
  for (unsigned threads : {1u, 4u, 16u}) {
    share s;
    // Look-ups of up to 2 ms: long enough to overlap on a busy or emulated
    // machine too.
    slowfiles slow(s.files, 2000, threads);
    lookuppool pool(s.list, slow, threads, threads);
    // The numbers are the scan's own: any order, any values.
    for (int i = 0; i < 200; ++i) asklength(pool, 7000u - i, fname(i));
    EXPECT_EQ(pool.outstanding, 200u);
    auto results = everyresult(pool);
    EXPECT_EQ(pool.outstanding, 0u);
    EXPECT_EQ(results.size(), 200u) << threads;
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(results[7000u - i], std::vector<std::uint32_t>{share::length(i)})
          << "F" << i << " with " << threads << " threads";
    }
    EXPECT_EQ(pool.workers.size(), threads);
    // With more than one worker the look-ups overlap.
    if (threads > 1) {
      EXPECT_GT(slow.mostunderway.load(), 1) << threads;
    }
  }
}

TEST(lookuppool, workersStartOnlyAsLookupsAreAsked) {
  share s;
  lookuppool pool(s.list, s.files, 8, 8);
  EXPECT_TRUE(pool.workers.empty());
  std::vector<lookupresult> results;
  EXPECT_EQ(takelengths(pool, results), 0u);
  EXPECT_EQ(waitlengths(pool, results), 0u);  // nothing outstanding: no wait
  asklength(pool, 0, "F1");
  asklength(pool, 1, "F120");
  EXPECT_EQ(pool.workers.size(), 2u);
  auto got = everyresult(pool);
  EXPECT_EQ(got[0], std::vector<std::uint32_t>{1});
  EXPECT_EQ(got[1], std::vector<std::uint32_t>{1120});
}

TEST(lookuppool, slowLookupsLetThePoolGrowPastItsQuickCount) {
  // Two workers while look-ups are quicker than the pool's mark; six once
  // they are slower, as on a share. The marks are far from what the fake
  // takes, so a slow machine (an emulator) cannot blur them.
  for (unsigned mostdelay : {0u, 4000u}) {
    share s;
    slowfiles slow(s.files, mostdelay, 3);
    std::uint64_t mark = mostdelay == 0 ? 1000000000 : 100000;  // 1 s or 0.1 ms
    lookuppool pool(s.list, slow, 2, 6, mark);
    for (int i = 0; i < 4; ++i) asklength(pool, static_cast<std::uint32_t>(i), fname(i + 100));
    everyresult(pool);  // now the pool knows how long a look-up takes
    for (int i = 4; i < 40; ++i) asklength(pool, static_cast<std::uint32_t>(i), fname(i + 100));
    EXPECT_EQ(pool.workers.size(), mostdelay == 0 ? 2u : 6u) << mostdelay;
    auto results = everyresult(pool);
    EXPECT_EQ(results.size(), 36u) << mostdelay;
  }
}

TEST(lookuppool, stoppingDropsWhatWasNotBegunAndLaterLookupsAreDoneInPlace) {
  share s;
  slowfiles slow(s.files, 2000, 1);
  lookuppool pool(s.list, slow, 1, 1);
  for (int i = 0; i < 50; ++i) asklength(pool, static_cast<std::uint32_t>(i), fname(i));
  stoplookuppool(pool);
  EXPECT_TRUE(pool.workers.empty());
  // What had finished can still be taken; the rest was dropped.
  std::vector<lookupresult> results;
  takelengths(pool, results);
  EXPECT_LT(results.size(), 50u);
  EXPECT_EQ(pool.outstanding, 0u);
  for (const lookupresult& result : results) {
    EXPECT_EQ(result.length, share::length(static_cast<int>(result.number)));
  }
  results.clear();
  asklength(pool, 9, "F60");
  EXPECT_EQ(takelengths(pool, results), 1u);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].number, 9u);
  EXPECT_EQ(results[0].length, 60u);
  EXPECT_EQ(pool.outstanding, 0u);
}

TEST(lookuppool, theDefaultIsOnePerCoreAtMost32) {
  unsigned threads = defaultlookupthreads();
  EXPECT_GE(threads, 1u);
  EXPECT_LE(threads, 32u);
  EXPECT_EQ(slowlookupthreads(), 32u);
}

}  // namespace
