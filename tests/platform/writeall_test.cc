// Every writer's bytes go out whole through one helper, whatever the handle
// does: a handle that is not ready is waited for, a reader that has gone
// ends the write with its error.
#include "platform/writeall.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

TEST(writeall, aNonBlockingPipeIsWaitedForUntilAllIsWritten) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  std::string sent(1 << 20, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7);
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<std::size_t>(got));
      usleep(10);
    }
  });
  EXPECT_EQ(writeall(ends[1], sent), 0);
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(received == sent, true) << received.size() << " of " << sent.size() << " bytes";
}

TEST(writeall, aPipeWithoutAReaderFailsWithItsError) {
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EQ(writeall(ends[1], "lost"), EPIPE);
  close(ends[1]);
  sigaction(SIGPIPE, &before, nullptr);
}

TEST(writeall, aWriteThatTakesNothingFailsInsteadOfTryingForEver) {
  EXPECT_EQ(writeall(1, "x", [](int, const void*, std::size_t) -> long { return 0; }), ENOSPC);
  EXPECT_EQ(writeall(1, "", [](int, const void*, std::size_t) -> long { return 0; }), 0);
}

}  // namespace
