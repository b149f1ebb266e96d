#include "view/showfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scratch.h"
#include "view/screentext.h"

namespace {

TEST(showfile, aFileReadInPiecesIsTheScreenOfItsBytes) {
  scratchdir dir;
  // Longer than one read, with codes falling across the read boundary.
  std::string bytes;
  while (bytes.size() < 200000) bytes += "@X0Fab|12cd\x1b[1;34me@POS:30@f\r\n";
  bytes.resize(200000);
  dir.write("bulletin", bytes);

  display fromfile;
  std::string error;
  ASSERT_TRUE(showfile(dir.path("bulletin"), fromfile, error)) << error;
  display frombytes;
  showbytes(frombytes, bytes);
  endbytes(frombytes);
  EXPECT_EQ(screentext(fromfile.grid, true), screentext(frombytes.grid, true));
}

TEST(showfile, whatCannotBeShownSaysWhy) {
  scratchdir dir;
  dir.mkdir("graph");
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0644), 0);
  struct row {
    std::string path;
    std::string error;
  } table[] = {
      {dir.path("missing"), "No such file or directory"},
      {dir.path("graph"), "Is a directory"},
      {dir.path("fifo"), "Not a regular file"},  // a FIFO with no writer must not hang the viewer
      {"/dev/null", "Not a regular file"},
      {"", "No such file or directory"},
  };
  for (const row& r : table) {
    display shown;
    std::string error;
    EXPECT_FALSE(showfile(r.path, shown, error)) << r.path;
    EXPECT_EQ(error, r.error) << r.path;
    EXPECT_TRUE(shown.grid.rows.empty()) << r.path;
  }
}

TEST(showfile, anUnreadableFileSaysWhy) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  scratchdir dir;
  dir.write("secret", "x");
  chmod(dir.path("secret").c_str(), 0);
  display shown;
  std::string error;
  EXPECT_FALSE(showfile(dir.path("secret"), shown, error));
  EXPECT_EQ(error, "Permission denied");
}

// A terabyte of NUL bytes takes no disk space as a sparse file; each NUL is
// a blank cell, so the rows kept are full after 160000 bytes and the read
// stops there, long before the end.
TEST(showfile, aHugeFileStopsAtTheRowsKept) {
  scratchdir dir;
  int fd = open(dir.path("huge").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  bool sparse = ftruncate(fd, std::int64_t{1} << 40) == 0;
  close(fd);
  if (!sparse) GTEST_SKIP() << "this file system holds no terabyte file";
  display shown;
  std::string error;
  ASSERT_TRUE(showfile(dir.path("huge"), shown, error)) << error;
  EXPECT_TRUE(shown.grid.truncated);
  EXPECT_EQ(shown.grid.rows.size(), static_cast<size_t>(screenrowlimit));
}

}  // namespace
