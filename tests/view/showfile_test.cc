#include "view/showfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/hostfiles.h"
#include "support/memfiles.h"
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

  hostfiles files;
  display fromfile;
  std::string error;
  ASSERT_TRUE(showfile(files, dir.path("bulletin"), fromfile, error)) << error;
  display frombytes;
  showbytes(frombytes, bytes);
  endbytes(frombytes);
  EXPECT_EQ(screentext(fromfile.grid, true), screentext(frombytes.grid, true));
}

// boardview reads through the programs' file system, so a file in memory,
// read a few bytes at a time, shows as the same file on disk would.
TEST(showfile, aFileInMemoryReadInSmallPiecesShowsItsBytes) {
  memfiles files;
  const std::string bytes = "@X1FRed \x1b[1;32mgreen\r\nsecond row\x1a hidden";
  files.addfile("graph/dndat1", bytes);
  files.readchunk = 3;
  display fromfile;
  std::string error;
  ASSERT_TRUE(showfile(files, "graph/dndat1", fromfile, error)) << error;
  display frombytes;
  showbytes(frombytes, bytes);
  endbytes(frombytes);
  EXPECT_EQ(screentext(fromfile.grid, true), screentext(frombytes.grid, true));
  EXPECT_EQ(screentext(fromfile.grid, false), "Red green\nsecond row\n");
  EXPECT_EQ(files.openinputs(), 0u);
}

struct refusal {
  std::string path;
  std::string error;
};

TEST(showfile, whatCannotBeShownSaysWhy) {
  memfiles files;
  files.adddirectory("graph");
  files.addother("fifo");
  files.addfile("secret", "x");
  files.refusepath = files.absolute("secret");
  const refusal cases[] = {
      {"missing", "No such file or directory"},
      {"graph", "Is a directory"},
      {"fifo", "Not a regular file"},
      {"secret", "Permission denied"},
      {"", "No such file or directory"},
  };
  for (const refusal& c : cases) {
    display shown;
    std::string error;
    EXPECT_FALSE(showfile(files, c.path, shown, error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_TRUE(shown.grid.rows.empty()) << c.path;
  }
  EXPECT_EQ(files.openinputs(), 0u);
}

TEST(showfile, whatCannotBeShownOnDiskSaysWhy) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a FIFO and /dev/null (the Windows devices are in the file system's own tests)";
#else
  scratchdir dir;
  dir.mkdir("graph");
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0644), 0);
  const refusal cases[] = {
      {dir.path("missing"), "No such file or directory"},
      {dir.path("graph"), "Is a directory"},
      {dir.path("fifo"), "Not a regular file"},  // a FIFO with no writer must not hang the viewer
      {"/dev/null", "Not a regular file"},
      {"", "No such file or directory"},
  };
  hostfiles files;
  for (const refusal& c : cases) {
    display shown;
    std::string error;
    EXPECT_FALSE(showfile(files, c.path, shown, error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_TRUE(shown.grid.rows.empty()) << c.path;
  }
#endif
}

TEST(showfile, anUnreadableFileSaysWhy) {
  scratchdir dir;
  dir.write("secret", "x");
#ifdef _WIN32
  // What a Windows user may not read: a file another program holds without
  // sharing it.
  HANDLE held = CreateFileA(dir.path("secret").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
#else
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  chmod(dir.path("secret").c_str(), 0);
#endif
  hostfiles files;
  display shown;
  std::string error;
  EXPECT_FALSE(showfile(files, dir.path("secret"), shown, error));
  EXPECT_EQ(error, "Permission denied");
#ifdef _WIN32
  CloseHandle(held);
#endif
}

// A terabyte of NUL bytes takes no disk space as a sparse file; each NUL is
// a blank cell, so the rows kept are full after 160000 bytes and the read
// stops there, long before the end.
TEST(showfile, aHugeFileStopsAtTheRowsKept) {
  scratchdir dir;
  dir.write("huge", "");
  std::error_code failed;
  std::filesystem::resize_file(dir.path("huge"), std::uintmax_t{1} << 40, failed);
  if (failed) GTEST_SKIP() << "this file system holds no terabyte file: " << failed.message();
  hostfiles files;
  display shown;
  std::string error;
  ASSERT_TRUE(showfile(files, dir.path("huge"), shown, error)) << error;
  EXPECT_TRUE(shown.grid.truncated);
  EXPECT_EQ(shown.grid.rows.size(), static_cast<size_t>(screenrowlimit));
}

}  // namespace
