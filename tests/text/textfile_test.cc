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
    ADD_FAILURE() << "cannot open";
    return result;
  }
  while ((result.last = readtextline(file)) == linestatus::line) {
    result.lines.emplace_back(textline(file));
  }
  closetextfile(file);
  EXPECT_EQ(files.openinputs(), 0u) << "the file is closed";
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
  files.failreadat = 9;
  reading got = readall("first\nsecond\nthird\n", files);
  EXPECT_EQ(got.lines, std::vector<std::string>{"first\n"});
  EXPECT_EQ(got.last, linestatus::error);
}

TEST(textfile, onlyRegularFilesOpen) {
  memfiles files;
  files.adddirectory("adirectory");
  files.addother("fifo");
  textfile file;
  EXPECT_FALSE(opentextfile(file, files, "adirectory"));
  EXPECT_FALSE(opentextfile(file, files, "missing"));
  EXPECT_FALSE(opentextfile(file, files, ""));
  EXPECT_FALSE(opentextfile(file, files, "fifo"));
  EXPECT_EQ(files.openinputs(), 0u);
}

}  // namespace
