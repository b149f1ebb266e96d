#include "text/textfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakefiles.h"
#include "support/scratch.h"

namespace {

// Every line the reader gives for bytes, then how it ended.
struct reading {
  std::vector<std::string> lines;
  linestatus last = linestatus::end;
};

reading readall(const std::string& bytes, fakefiles& files, const scratchdir& dir) {
  dir.write("in.txt", bytes);
  textfile file;
  reading result;
  if (!opentextfile(file, files, dir.path("in.txt"))) {
    ADD_FAILURE() << "cannot open";
    return result;
  }
  while ((result.last = readtextline(file)) == linestatus::line) {
    result.lines.emplace_back(textline(file));
  }
  closetextfile(file);
  return result;
}

struct linecase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(textfile, cutsLinesAsDosTextInPiecesOf99) {
  const std::string a98(98, 'a'), a99(99, 'a'), a100(100, 'a'), a250(250, 'a');
  const linecase cases[] = {
      {"98 characters fit one read", a98 + "\r\n", {a98 + "\n"}},
      {"99 characters leave the LF alone", a99 + "\r\n", {a99, "\n"}},
      {"100 characters", a100 + "\r\nB\r\n", {a99, "a\n", "B\n"}},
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
  scratchdir dir;
  for (const linecase& c : cases) {
    fakefiles files;
    reading got = readall(c.bytes, files, dir);
    EXPECT_EQ(got.lines, c.lines) << c.what;
    EXPECT_EQ(got.last, linestatus::end) << c.what;
  }
}

TEST(textfile, aLongFileReadsWholeAcrossBufferBoundaries) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 89), 'x');
    bytes += line + "\r\n";
    expected.push_back(line + "\n");
  }
  scratchdir dir;
  fakefiles files;
  EXPECT_EQ(readall(bytes, files, dir).lines, expected);
}

TEST(textfile, aReadFailingPartWayIsAnErrorNotTheEnd) {
  scratchdir dir;
  fakefiles files;
  files.failreadsuffix = "in.txt";
  files.failreadafter = 9;
  reading got = readall("first\nsecond\nthird\n", files, dir);
  EXPECT_EQ(got.lines, std::vector<std::string>{"first\n"});
  EXPECT_EQ(got.last, linestatus::error);
}

TEST(textfile, onlyRegularFilesOpen) {
  scratchdir dir;
  dir.mkdir("adirectory");
  fakefiles files;
  textfile file;
  EXPECT_FALSE(opentextfile(file, files, dir.path("adirectory")));
  EXPECT_FALSE(opentextfile(file, files, dir.path("missing")));
  EXPECT_FALSE(opentextfile(file, files, ""));
  EXPECT_FALSE(opentextfile(file, files, "/dev/null"));
}

}  // namespace
