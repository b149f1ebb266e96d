/*
 * Drives a line reader over files held in memory: open, read until the status is no longer line,
 * then look at the lines and at how the reading ended. The expected lines show its rules: CR is
 * dropped, LF stays as the last character, Ctrl-Z ends the file, and a piece holds at most 99
 * characters, so a longer line comes in several. Other tests make the memory files refuse to open,
 * fail part way or hand out one or two bytes at a time.
 */
#include "text/textfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memfiles.h"

namespace {

// Every line the reader gives for bytes, then how it ended.
struct reading {
  std::vector<std::string> lines;
  linestatus last = linestatus::end;
};

reading readall(const std::string& bytes, memfiles& files) {
  files.addfile("in.txt", bytes);
  textfile file;
  reading result;
  if (!opentextfile(file, files, "in.txt")) {
    // ADD_FAILURE records the failure and goes on. A fatal ASSERT cannot be used here, because it
    // returns without a value and this function has to return a reading.
    ADD_FAILURE() << "cannot open";
    return result;
  }
  // The status is stored before it is compared, so the one that stops the loop, end or error, is
  // left in last. Each line is put into a string of its own before the next read.
  while ((result.last = readtextline(file)) == linestatus::line) {
    result.lines.emplace_back(textline(file));
  }
  closetextfile(file);
  // Holds after a read error as well as after a normal end, since both leave the loop above.
  EXPECT_EQ(files.openinputs(), 0u) << "the file is closed";
  return result;
}

struct linecase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(textfile, cutsLinesAsDosTextInPiecesOf99) {
  // The LF counts towards the 99 and a CR does not. 98 letters and an LF fill one piece exactly;
  // 99 letters fill it without the LF, which then comes as a line of its own; 250 letters give 99,
  // 99 and 52 with the LF.
  const std::string a98(98, 'a'), a99(99, 'a'), a100(100, 'a'), a250(250, 'a');
  const linecase cases[] = {
      {"98 characters fit one read", a98 + "\r\n", {a98 + "\n"}},
      {"99 characters leave the LF alone", a99 + "\r\n", {a99, "\n"}},
      {"100 characters", a100 + "\r\nB\r\n", {a99, "a\n", "B\n"}},
      // After a first line, as most lines of a file are read.
      {"98 characters and a bare LF fit one read", "A\n" + a98 + "\nB\n", {"A\n", a98 + "\n", "B\n"}},
      {"99 characters leave a bare LF alone", "A\n" + a99 + "\nB\n", {"A\n", a99, "\n", "B\n"}},
      {"100 characters and a bare LF", "A\n" + a100 + "\nB\n", {"A\n", a99, "a\n", "B\n"}},
      {"99 characters leave CR LF alone", "A\n" + a99 + "\r\nB\n", {"A\n", a99, "\n", "B\n"}},
      {"250 characters", a250 + "\n", {a99, a99, std::string(52, 'a') + "\n"}},
      {"CR dropped wherever it stands", "ab\rcd\r\r\nx\r", {"abcd\n", "x"}},
      {"CR does not count towards 99", std::string(99, '\r') + a98 + "\r\n", {a98 + "\n"}},
      {"Ctrl-Z mid-line ends the file", "one\ntw\x1ao\nthree\n", {"one\n", "tw"}},
      {"Ctrl-Z first", "\x1a" "abc\n", {}},
      {"last line without LF", "one\ntwo", {"one\n", "two"}},
      {"NUL is an ordinary byte", std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
      {"empty lines", "\n\r\n\n", {"\n", "\n", "\n"}},
      {"empty file", "", {}},
  };
  for (const linecase& c : cases) {
    memfiles files;
    reading got = readall(c.bytes, files);
    EXPECT_EQ(got.lines, c.lines) << c.what;
    EXPECT_EQ(got.last, linestatus::end) << c.what;
  }
}

TEST(textfile, aLongFileReadsWholeAcrossBufferBoundaries) {
  std::string bytes;
  std::vector<std::string> expected;
  // The lengths change with i % 89, so line ends fall at shifting offsets. The longest lines have
  // 5 + 5 + 88 = 98 characters, which with the LF just fit one piece; a larger modulus would split
  // lines and break the one-to-one match with expected.
  for (int i = 0; i < 20000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 89), 'x');
    bytes += line + "\r\n";
    expected.push_back(line + "\n");
  }
  memfiles files;
  EXPECT_EQ(readall(bytes, files).lines, expected);
}

TEST(textfile, aReadFailingPartWayIsAnErrorNotTheEnd) {
  memfiles files;
  files.failreadpath = files.absolute("in.txt");
  // "first\n" takes the first 6 bytes, so position 9 lies inside "second". The finished line is
  // still given, and the begun one is dropped in favour of the error.
  files.failreadat = 9;
  reading got = readall("first\nsecond\nthird\n", files);
  EXPECT_EQ(got.lines, std::vector<std::string>{"first\n"});
  EXPECT_EQ(got.last, linestatus::error);
}

TEST(textfile, onlyRegularFilesOpenAndAFailureSaysWhy) {
  memfiles files;
  files.adddirectory("adirectory");
  files.addother("fifo");
  files.addfile("refused", "text\n");
  // The file exists and is a regular one, so nothing but the refusal can make it fail.
  files.refusepath = files.absolute("refused");
  // missing is true where nothing has that name, the empty name included. What exists but cannot
  // be opened as a text gives false, so a caller can tell the two apart.
  struct openfailurecase {
    const char* path;
    const char* error;
    bool missing;
  } const cases[] = {
      {"adirectory", "Is a directory", false},
      {"missing", "No such file or directory", true},
      {"", "No such file or directory", true},
      {"fifo", "Not a regular file", false},
      {"refused", "Permission denied", false},
  };
  for (const openfailurecase& c : cases) {
    textfile file;
    EXPECT_FALSE(opentextfile(file, files, c.path)) << c.path;
    EXPECT_EQ(file.failure.error, c.error) << c.path;
    EXPECT_EQ(file.failure.missing, c.missing) << c.path;
  }
  // No closetextfile is called above, so a failed open must itself leave no input open.
  EXPECT_EQ(files.openinputs(), 0u);
}

TEST(textfile, aFailedReadSaysWhy) {
  memfiles files;
  files.addfile("in.txt", "first\nsecond\n");
  files.failreadpath = files.absolute("in.txt");
  // Position 3 is inside the first line, so the very first read fails and no line comes before it.
  files.failreadat = 3;
  textfile file;
  ASSERT_TRUE(opentextfile(file, files, "in.txt"));
  EXPECT_EQ(readtextline(file), linestatus::error);
  EXPECT_EQ(file.failure.error, "Input/output error");
  // The error lasts: another call gives neither the rest of the line nor an end of file.
  EXPECT_EQ(readtextline(file), linestatus::error);
}

TEST(textfile, aByteOrderMarkAtTheVeryStartIsPassedOver) {
  // The mark is passed over once, complete and at the very start. In the case with a CR inside,
  // dropping the CR leaves the same three bytes as text, so the mark has to be recognised in the
  // bytes as they stand in the file, before CRs are dropped.
  const std::string bom = "\xEF\xBB\xBF";
  const linecase cases[] = {
      {"before the first line", bom + "10\r\nlog.txt\r\n", {"10\n", "log.txt\n"}},
      {"alone", bom, {}},
      {"then an empty line", bom + "\r\n", {"\n"}},
      {"then a Ctrl-Z", bom + "\x1a" "after\n", {}},
      {"then a line of 98 characters, still one read",
       bom + std::string(98, 'a') + "\n", {std::string(98, 'a') + "\n"}},
      {"twice: the second is text", bom + bom + "x\n", {bom + "x\n"}},
      {"not at the start: text", "x" + bom + "\n", {"x" + bom + "\n"}},
      {"on a later line: text", "a\n" + bom + "b\n", {"a\n", bom + "b\n"}},
      {"cut short: text", "\xEF\xBB" "c\n", {"\xEF\xBB" "c\n"}},
      {"only its first two bytes", "\xEF\xBB", {"\xEF\xBB"}},
      {"a CR inside is no mark", "\xEF\r\xBB\xBF" "d\n", {"\xEF\xBB\xBF" "d\n"}},
  };
  // Whole reads, and reads of one and of two bytes that bring the mark in
  // parts.
  for (std::size_t chunk : {0, 1, 2}) {
    for (const linecase& c : cases) {
      memfiles files;
      files.readchunk = chunk;
      files.addfile("in.txt", c.bytes);
      textfile file;
      ASSERT_TRUE(opentextfile(file, files, "in.txt"));
      std::vector<std::string> lines;
      linestatus status;
      while ((status = readtextline(file)) == linestatus::line) lines.emplace_back(textline(file));
      EXPECT_EQ(lines, c.lines) << c.what << ", reads of " << chunk;
      EXPECT_EQ(status, linestatus::end) << c.what << ", reads of " << chunk;
    }
  }
}

TEST(textfile, aReadFailingWhileTheMarkArrivesIsAnError) {
  memfiles files;
  files.readchunk = 1;
  files.addfile("in.txt", "\xEF\xBB\xBF" "line\n");
  files.failreadpath = "/bbs/in.txt";
  // At one byte a read, two bytes of the mark have arrived when the failure comes. They must not
  // be given as a short line, as they are when the file really ends there.
  files.failreadat = 2;
  textfile file;
  ASSERT_TRUE(opentextfile(file, files, "in.txt"));
  EXPECT_EQ(readtextline(file), linestatus::error);
  EXPECT_EQ(file.failure.error, "Input/output error");
}

}  // namespace
