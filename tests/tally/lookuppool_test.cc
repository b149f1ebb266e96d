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
  static std::uint64_t length(int i) {
    return i < 100 ? static_cast<std::uint64_t>(i) : i < 150 ? 1000u + i : 0u;
  }
  // The directories a look-up of F<i> asks: a/ alone when it is there.
  static std::uint64_t asks(int i) { return i < 100 ? 1 : 2; }
};

// Every result until nothing is outstanding, by number; a number that
// comes back twice is counted in twice.
std::map<std::uint32_t, std::vector<std::uint64_t>> everyresult(lookuppool& pool) {
  std::vector<lookupresult> results;
  while (pool.waitlengths(results) != 0) {
  }
  std::map<std::uint32_t, std::vector<std::uint64_t>> bynumber;
  for (const lookupresult& result : results) bynumber[result.number].push_back(result.length);
  return bynumber;
}

// The lengths of F0 … F<count - 1> asked under the numbers 7000, 6999, …
// (the scan's own numbers: any order, any values) come back once each, and
// each name costs the look-ups of its directories, no more.
void expecteveryname(lookuppool& pool, slowfiles& slow, int count, const std::string& what) {
  for (int i = 0; i < count; ++i) pool.asklength(7000u - i, fname(i));
  auto results = everyresult(pool);
  EXPECT_FALSE(pool.failed()) << what;
  EXPECT_EQ(results.size(), static_cast<std::size_t>(count)) << what;
  std::uint64_t asks = 0;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(results[7000u - i], std::vector<std::uint64_t>{share::length(i)})
        << "F" << i << ", " << what;
    asks += share::asks(i);
  }
  EXPECT_EQ(slow.asked.load(), asks) << what;
}

TEST(lookuppool, everyNameComesBackOnceWithItsLength) {
  for (unsigned threads : {1u, 4u, 16u}) {
    share s;
    // Look-ups of up to 2 ms: long enough to overlap on a busy or emulated
    // machine too.
    slowfiles slow(s.files, 2000, threads);
    lookuppool pool(s.list, slow, threads);
    expecteveryname(pool, slow, 200, std::to_string(threads) + " threads");
    // Never more look-ups at once than workers; with more than one they
    // overlap.
    EXPECT_LE(slow.mostunderway.load(), static_cast<int>(threads)) << threads;
    if (threads > 1) {
      EXPECT_GT(slow.mostunderway.load(), 1) << threads;
    }
  }
}

TEST(lookuppool, nothingAskedNothingWaitedFor) {
  share s;
  lookuppool pool(s.list, s.files, 8);
  std::vector<lookupresult> results;
  EXPECT_EQ(pool.takelengths(results), 0u);
  EXPECT_EQ(pool.waitlengths(results), 0u);  // nothing outstanding: no wait
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(s.files.lookups, 0u);
}

TEST(lookuppool, theWorkersHoldNoMoreHandlesThanTheLimitLeaves) {
  // An eighth of a limit of 16: two look-ups at once, whatever was asked.
  share s;
  s.files.limit = 16;
  slowfiles slow(s.files, 2000, 5);
  lookuppool pool(s.list, slow, 16);
  expecteveryname(pool, slow, 60, "a limit of 16 handles");
  EXPECT_LE(slow.mostunderway.load(), 2);
}

TEST(lookuppool, outOfHandlesIsAskedAgainWithFewerAtOnce) {
  // Eight workers on a system that has handles for two look-ups: the ones
  // beyond are refused, asked again with fewer under way, and every length
  // still comes back exactly; none counts as a file that is not there.
  share s;
  slowfiles slow(s.files, 2000, 7);
  slow.mosthandles = 2;
  lookuppool pool(s.list, slow, 8);
  for (int i = 0; i < 150; ++i) pool.asklength(static_cast<std::uint32_t>(i), fname(i));
  auto results = everyresult(pool);
  EXPECT_FALSE(pool.failed()) << pool.failure().path << ": " << pool.failure().error;
  ASSERT_EQ(results.size(), 150u);
  for (int i = 0; i < 150; ++i) {
    EXPECT_EQ(results[static_cast<std::uint32_t>(i)], std::vector<std::uint64_t>{share::length(i)})
        << "F" << i;
  }
  EXPECT_GT(slow.exhausted.load(), 0u);  // the limit was met
}

struct failurecase {
  const char* what;
  int mosthandles;         // as slowfiles takes it
  std::string failsuffix;  // as slowfiles takes it
  unsigned threads;
  std::string path;        // the failure's
  std::string error;
};

TEST(lookuppool, aFailureOfTheRunStopsTheLookupsAndSaysWhere) {
  const failurecase cases[] = {
      // Out of handles with a single look-up under way: no fewer to try.
      {"no handle even for one look-up", 0, "", 4, "", "Too many open files"},
      {"no handle, no worker to spare", 0, "", 1, "", "Too many open files"},
      // F120 is missing in a/: an I/O error there is no "not there".
      {"an I/O error", -1, "F120", 4, "/bbs/a/F120", "Input/output error"},
      {"an I/O error, one worker", -1, "F120", 1, "/bbs/a/F120", "Input/output error"},
  };
  for (const failurecase& c : cases) {
    share s;
    slowfiles slow(s.files, 200, 11);
    slow.mosthandles = c.mosthandles;
    slow.failsuffix = c.failsuffix;
    lookuppool pool(s.list, slow, c.threads);
    for (int i = 100; i < 140; ++i) pool.asklength(static_cast<std::uint32_t>(i), fname(i));
    auto results = everyresult(pool);
    ASSERT_TRUE(pool.failed()) << c.what;
    EXPECT_EQ(pool.failure().error, c.error) << c.what;
    if (!c.path.empty()) {
      EXPECT_EQ(pool.failure().path, c.path) << c.what;
    } else {
      EXPECT_EQ(pool.failure().path.rfind("/bbs/a/F1", 0), 0u) << c.what;
    }
    // What came back before is right; the failed name never comes back.
    EXPECT_LT(results.size(), 40u) << c.what;
    for (const auto& [number, lengths] : results) {
      EXPECT_EQ(lengths, std::vector<std::uint64_t>{share::length(static_cast<int>(number))})
          << c.what;
    }
    if (!c.failsuffix.empty()) {
      EXPECT_EQ(results.count(120), 0u) << c.what;
    }
    // Nothing more is waited for.
    std::vector<lookupresult> more;
    EXPECT_EQ(pool.waitlengths(more), 0u) << c.what;
  }
}

TEST(lookuppool, stoppingDropsWhatWasNotBegunAndLaterLookupsAreDoneInPlace) {
  share s;
  slowfiles slow(s.files, 2000, 1);
  lookuppool pool(s.list, slow, 1);
  for (int i = 0; i < 50; ++i) pool.asklength(static_cast<std::uint32_t>(i), fname(i));
  pool.stop();
  // What had finished can still be taken; the rest was dropped.
  std::vector<lookupresult> results;
  pool.takelengths(results);
  EXPECT_LT(results.size(), 50u);
  EXPECT_EQ(slow.asked.load(), results.size());  // each of F0 … F49 asks a/ alone
  for (const lookupresult& result : results) {
    EXPECT_EQ(result.length, share::length(static_cast<int>(result.number)));
  }
  results.clear();
  EXPECT_EQ(pool.waitlengths(results), 0u);  // nothing outstanding
  pool.asklength(9, "F60");
  EXPECT_EQ(pool.takelengths(results), 1u);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].number, 9u);
  EXPECT_EQ(results[0].length, 60u);
  EXPECT_EQ(pool.waitlengths(results), 0u);
}

TEST(lookuppool, theDefaultIsAtMost32) {
  unsigned threads = defaultlookupthreads();
  EXPECT_GE(threads, 1u);
  EXPECT_LE(threads, 32u);
}

}  // namespace
