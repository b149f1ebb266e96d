#include "platform/smallthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>
#ifndef _WIN32
#include <pthread.h>
#endif

namespace {

struct seen {
  std::atomic<int> runs{0};
  std::size_t stack = 0;  // as the thread itself finds it
};

void body(void* given) {
  seen& what = *static_cast<seen*>(given);
#if defined(__linux__)
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &what.stack);
    pthread_attr_destroy(&attributes);
  }
#endif
  what.runs += 1;
}

TEST(smallthread, runsItsBodyOnASmallStackAndIsJoined) {
  seen what;
  smallthread thread;
  ASSERT_TRUE(startsmallthread(thread, body, &what));
  joinsmallthread(thread);
  EXPECT_EQ(what.runs.load(), 1);
  EXPECT_EQ(thread.system, nullptr);
  joinsmallthread(thread);  // none: nothing happens
#if defined(__linux__)
  // The size asked for, never the system's default of several MiB.
  EXPECT_GE(what.stack, smallstackbytes());
  EXPECT_LT(what.stack, smallstackbytes() + (std::size_t{64} << 10));
#endif
}

TEST(smallthread, manyAtOnce) {
  // Sixty-four at once cost 16 MiB of address space, not 512.
  seen what;
  std::vector<smallthread> threads(64);
  for (smallthread& thread : threads) ASSERT_TRUE(startsmallthread(thread, body, &what));
  for (smallthread& thread : threads) joinsmallthread(thread);
  EXPECT_EQ(what.runs.load(), 64);
}

}  // namespace
