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
#ifdef _WIN32
#include <windows.h>

#include "platform/writeall-win32.h"
#include "support/scratch.h"
#else
#include <unistd.h>
#endif

namespace {

TEST(writeall, aNonBlockingPipeIsWaitedForUntilAllIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a non-blocking pipe: a Win32 handle blocks until it takes the bytes";
#else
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
#endif
}

TEST(writeall, aPipeWithoutAReaderFailsWithItsError) {
#ifdef _WIN32
  GTEST_SKIP() << "needs pipe() and SIGPIPE";
#else
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EQ(writeall(ends[1], "lost"), EPIPE);
  close(ends[1]);
  sigaction(SIGPIPE, &before, nullptr);
#endif
}

TEST(writeall, aWriteThatTakesNothingFailsInsteadOfTryingForEver) {
  EXPECT_EQ(writeall(1, "x", [](int, const void*, std::size_t) -> long { return 0; }), ENOSPC);
  EXPECT_EQ(writeall(1, "", [](int, const void*, std::size_t) -> long { return 0; }), 0);
}

// A write cut short or interrupted is carried on from where it stopped; a
// failure is the write's own errno.
TEST(writeall, aShortOrInterruptedWriteGoesOnWhereItStopped) {
  static std::string taken;
  static int calls;
  taken.clear();
  calls = 0;
  auto twobytesandinterruptions = [](int, const void* data, std::size_t size) -> long {
    if (++calls % 2 == 0) {
      errno = EINTR;
      return -1;
    }
    std::size_t part = size < 2 ? size : 2;
    taken.append(static_cast<const char*>(data), part);
    return static_cast<long>(part);
  };
  EXPECT_EQ(writeall(1, "abcdefg", twobytesandinterruptions), 0);
  EXPECT_EQ(taken, "abcdefg");
  EXPECT_EQ(calls, 7);
  auto failing = [](int, const void*, std::size_t) -> long {
    errno = EIO;
    return -1;
  };
  EXPECT_EQ(writeall(1, "x", failing), EIO);
}

#ifdef _WIN32
// A bulletin's Win32 handle goes through the same loop by its number: every
// byte lands, and a handle that is none fails with EBADF.
TEST(writeall, aWin32FileHandleIsWrittenWholeByItsNumber) {
  scratchdir dir;
  const std::string path = dir.path("out");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7);
  EXPECT_EQ(writeall(win32handlenumber(file), bytes, win32handlewrite), 0);
  CloseHandle(file);
  EXPECT_EQ(dir.read("out") == bytes, true);
  EXPECT_EQ(writeall(win32handlenumber(INVALID_HANDLE_VALUE), "x", win32handlewrite), EBADF);
}
#endif

}  // namespace
