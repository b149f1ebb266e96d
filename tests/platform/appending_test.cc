// The real disk: boardlog's lasting transfer log is appended to at its end,
// cut back and read anywhere, and its lock keeps a reader waiting while a
// run appends, but never the BBS writing the file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/hostfiles.h"
#include "support/scratch.h"

namespace {

// The BBS appending a line to a file of its own, as any program does.
bool bbswrites(const std::string& path, const char* line) {
  std::FILE* bbs = std::fopen(path.c_str(), "ab");
  if (!bbs) return false;
  bool written = std::fputs(line, bbs) >= 0;
  return std::fclose(bbs) == 0 && written;
}

TEST(openappending, makesTheFileAndAppendsAtItsEndWhereverItWasCut) {
  scratchdir dir;
  hostfiles files;
  std::string error;
  appendinghandle file = openheldappending(files, dir.path("download.txt"), error);
  ASSERT_TRUE(file.held()) << error;
  std::uint64_t length = 99;
  EXPECT_TRUE(files.appendinglength(file.get(), length, error));
  EXPECT_EQ(length, 0u);
  EXPECT_TRUE(files.appendbytes(file.get(), "ab\r\n", error));
  EXPECT_TRUE(files.appendbytes(file.get(), "cd\r\n", error));
  char bytes[8] = {};
  EXPECT_EQ(files.readappending(file.get(), 2, bytes, sizeof bytes, error), 6);
  EXPECT_EQ(std::string(bytes, 6), "\r\ncd\r\n");
  EXPECT_EQ(files.readappending(file.get(), 8, bytes, sizeof bytes, error), 0);
  EXPECT_TRUE(files.cutappending(file.get(), 4, error));
  EXPECT_TRUE(files.appendbytes(file.get(), "ef\r\n", error));
  EXPECT_TRUE(files.syncappending(file.get(), error));
  EXPECT_TRUE(files.appendinglength(file.get(), length, error));
  EXPECT_EQ(length, 8u);
  file.reset();
  EXPECT_EQ(dir.read("download.txt"), "ab\r\nef\r\n");

  // Opened again, it is appended to after what it holds.
  file = openheldappending(files, dir.path("download.txt"), error);
  ASSERT_TRUE(file.held()) << error;
  EXPECT_TRUE(files.appendbytes(file.get(), "gh\r\n", error));
  file.reset();
  EXPECT_EQ(dir.read("download.txt"), "ab\r\nef\r\ngh\r\n");

  dir.mkdir("folder");
  EXPECT_FALSE(openheldappending(files, dir.path("folder"), error).held());
  EXPECT_EQ(error, "Is a directory");
  EXPECT_FALSE(openheldappending(files, dir.path("nowhere/download.txt"), error).held());
  EXPECT_FALSE(dir.exists("nowhere"));
}

TEST(inputlength, anInputTellsItsLengthAndIsReadFromAnyOffset) {
  scratchdir dir;
  dir.write("node1.log", "0123456789");
  hostfiles files;
  inputfailure failure;
  inputhandle input = openheldinput(files, dir.path("node1.log"), failure);
  ASSERT_TRUE(input.held()) << failure.error;
  std::uint64_t length = 0;
  std::string error;
  EXPECT_TRUE(files.inputlength(input.get(), length, error));
  EXPECT_EQ(length, 10u);
  char bytes[10] = {};
  EXPECT_TRUE(files.seekinput(input.get(), 7, error));
  EXPECT_EQ(files.readinput(input.get(), bytes, sizeof bytes, error), 3);
  EXPECT_EQ(std::string(bytes, 3), "789");
  EXPECT_TRUE(files.seekinput(input.get(), 2, error));
  EXPECT_EQ(files.readinput(input.get(), bytes, 2, error), 2);
  EXPECT_EQ(std::string(bytes, 2), "23");
  EXPECT_TRUE(files.seekinput(input.get(), 20, error));
  EXPECT_EQ(files.readinput(input.get(), bytes, sizeof bytes, error), 0);
}

// A run that appends keeps a reader waiting until it is done; the BBS
// writing the file meanwhile, and a reader that takes no lock, go on.
TEST(lockappending, aReaderWaitsForTheRunThatAppendsAndTheBbsWritesOn) {
  scratchdir dir;
  dir.write("download.txt", "(D),ANN,01-06-2025,09:14,A.ZIP\r\n");
  hostfiles appender;
  std::string error;
  appendinghandle file = openheldappending(appender, dir.path("download.txt"), error);
  ASSERT_TRUE(file.held()) << error;
  ASSERT_TRUE(appender.lockappending(file.get()));

  EXPECT_TRUE(bbswrites(dir.path("download.txt"), "(D),BOB,01-06-2025,09:15,B.ZIP\r\n"));

  hostfiles reader;
  std::atomic<bool> shared{false};
  std::thread waiting([&] {
    inputfailure failure;
    inputhandle input = openheldinput(reader, dir.path("download.txt"), failure);
    if (input.held() && reader.shareinput(input.get())) shared = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(shared) << "the reader did not wait for the run that appends";
  EXPECT_TRUE(appender.appendbytes(file.get(), "(D),CAT,01-06-2025,09:16,C.ZIP\r\n", error));
  file.reset();
  waiting.join();
  EXPECT_TRUE(shared);

  // While a reader holds it, the BBS writes on too.
  inputfailure failure;
  inputhandle input = openheldinput(reader, dir.path("download.txt"), failure);
  ASSERT_TRUE(input.held()) << failure.error;
  EXPECT_TRUE(reader.shareinput(input.get()));
  EXPECT_TRUE(bbswrites(dir.path("download.txt"), "(D),DAN,01-06-2025,09:17,D.ZIP\r\n"));
  EXPECT_EQ(dir.read("download.txt"),
            "(D),ANN,01-06-2025,09:14,A.ZIP\r\n(D),BOB,01-06-2025,09:15,B.ZIP\r\n"
            "(D),CAT,01-06-2025,09:16,C.ZIP\r\n(D),DAN,01-06-2025,09:17,D.ZIP\r\n");
}

}  // namespace
