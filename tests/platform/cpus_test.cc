#include "platform/cpus.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

namespace {

TEST(quotacpus, aQuotaIsRoundedUpToWholeProcessors) {
  struct quotacase {
    std::string cpumax;
    unsigned cpus;
  };
  const quotacase cases[] = {
      {"100000 100000\n", 1},
      {"50000 100000\n", 1},   // half a processor still needs one
      {"150000 100000\n", 2},
      {"200000 100000", 2},
      {"400000 50000\n", 8},
      {"max 100000\n", 0},     // no quota
      {"", 0},
      {"100000", 0},           // no period
      {"100000 0\n", 0},
      {"0 100000\n", 0},
      {"-1 100000\n", 0},      // cgroup v1's "no quota"
      {"1x0000 100000\n", 0},
  };
  for (const quotacase& c : cases) EXPECT_EQ(quotacpus(c.cpumax), c.cpus) << c.cpumax;
}

TEST(usablecpus, followsTheAffinityMaskNotTheMachine) {
  unsigned all = usablecpus();
  EXPECT_GE(all, 1u);
#ifdef __linux__
  // A thread pinned to one processor may use one, however many the
  // machine has (the mask read is the calling thread's).
  std::thread pinned([] {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    int first = 0;
    while (!CPU_ISSET(first, &mask)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(usablecpus(), 1u);
  });
  pinned.join();
  EXPECT_EQ(usablecpus(), all);  // the other threads' masks are unchanged
#endif
}

}  // namespace
