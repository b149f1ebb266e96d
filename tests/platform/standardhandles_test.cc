// A run started without a standard handle gets one in its place, and can
// tell which it was started without: boardlog's product is its standard
// output, and /dev/null in its place takes it to nowhere.
#include "platform/standardhandles.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Takes handle which (0 input, 1 output) away for the test and gives the
// original back when it goes.
struct missinghandle {
  explicit missinghandle(int which)
      : which(which == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE), saved(GetStdHandle(this->which)) {
    SetStdHandle(this->which, nullptr);
  }
  ~missinghandle() {
    HANDLE filled = GetStdHandle(which);
    SetStdHandle(which, saved);
    if (filled && filled != INVALID_HANDLE_VALUE) CloseHandle(filled);
  }
  bool filled() const {
    HANDLE now = GetStdHandle(which);
    return now && now != INVALID_HANDLE_VALUE;
  }
  DWORD which;
  HANDLE saved;
};
#else
struct missinghandle {
  explicit missinghandle(int which) : which(which), saved(dup(which)) { close(which); }
  ~missinghandle() {
    dup2(saved, which);
    close(saved);
  }
  bool filled() const { return fcntl(which, F_GETFD) != -1; }
  int which;
  int saved;
};
#endif

TEST(openstandardhandles, fillsAndNamesTheHandlesTheRunWasStartedWithout) {
  {
    missinghandles missing;
    EXPECT_TRUE(openstandardhandles(missing));
    EXPECT_FALSE(missing.input || missing.output || missing.error);
  }
  for (int which : {0, 1}) {
    SCOPED_TRACE(which == 0 ? "standard input closed" : "standard output closed");
    missinghandles missing;
    bool opened = false;
    bool filled = false;
    {
      missinghandle away(which);
      opened = openstandardhandles(missing);
      filled = away.filled();
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(filled);
    EXPECT_EQ(missing.input, which == 0);
    EXPECT_EQ(missing.output, which == 1);
    EXPECT_FALSE(missing.error);
  }
}

}  // namespace
