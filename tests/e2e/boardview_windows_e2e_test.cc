// boardview.exe on Windows: a bulletin shown as text to a file or pipe, in
// colour when asked, files it cannot show, and --png, which this build
// cannot draw, and --html, which it writes as every build does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

// Bright red "Hi", a CP437 full block, then the default colours again, and a
// second row in DOS line ends.
const std::string bulletin = "\x1b[1;31mHi\xDB\x1b[0m\r\nok\r\n";

childresult view(const scratchdir& dir, const std::vector<std::string>& args) {
  return runchild(BOARDVIEW_BIN, args, dir.root, nullptr, 60);
}

TEST(windowsboardview, showsPlainTextWhenTheOutputIsNoConsole) {
  scratchdir dir;
  dir.write("DNDAT1", bulletin);
  childresult run = view(dir, {"DNDAT1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Hi\xE2\x96\x88\nok\n");
  EXPECT_EQ(run.err, "");
}

TEST(windowsboardview, colourIsTheSgrSequences) {
  scratchdir dir;
  dir.write("DNDAT1", bulletin);
  childresult run = view(dir, {"--colour", "DNDAT1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\x1b[91;40mHi\xE2\x96\x88\x1b[0m\n\x1b[37;40mok\x1b[0m\n");
}

TEST(windowsboardview, filesThatCannotBeShownSayWhy) {
  scratchdir dir;
  dir.mkdir("ADIR");
  struct row {
    std::string name;
    std::string err;
  } table[] = {
      {"MISSING", "boardview: MISSING: No such file or directory\n"},
      {"ADIR", "boardview: ADIR: Is a directory\n"},
      {"NUL", "boardview: NUL: Not a regular file\n"},
      {"COM1.TXT", "boardview: COM1.TXT: Not a regular file\n"},
      {"CON", "boardview: CON: Not a regular file\n"},
      // The separator of a Windows path is shown as it stands, as the
      // programs' messages show it.
      {"GRAPH\\DNDAT1", "boardview: GRAPH\\DNDAT1: No such file or directory\n"},
      {"ADIR\\DNDAT1", "boardview: ADIR\\DNDAT1: No such file or directory\n"},
      // Bytes 0x80-0x9F are letters of the console's code page here, not
      // controls: shown as they stand.
      {"A\x9b" "B\xc2\x9c", "boardview: A\x9b" "B\xc2\x9c: No such file or directory\n"},
  };
  for (const row& r : table) {
    childresult run = view(dir, {r.name});
    EXPECT_FALSE(run.timedout) << r.name;
    EXPECT_EQ(run.status, 1) << r.name;
    EXPECT_EQ(run.out, "") << r.name;
    EXPECT_EQ(run.err, r.err) << r.name;
  }
}

TEST(windowsboardview, pngSaysThisBuildCannotDraw) {
  scratchdir dir;
  dir.write("DNDAT1", bulletin);
  childresult run = view(dir, {"--png", "OUT.PNG", "DNDAT1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "boardview: --png cannot draw pictures: this boardview was built without libansilove\n");
  EXPECT_FALSE(dir.exists("OUT.PNG"));
  EXPECT_NE(view(dir, {"--help"}).out.find("not in this build"), std::string::npos);
}

TEST(windowsboardview, htmlWritesThePage) {
  scratchdir dir;
  dir.write("DNDAT1", bulletin);
  childresult run = view(dir, {"--html", "DNDAT1.HTM", "DNDAT1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  std::string page = dir.read("DNDAT1.HTM");
  EXPECT_NE(page.find("<title>DNDAT1</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<pre>\n<span class=\"f12\">Hi</span><span class=\"f12 xf\">\xE2\x96\x88</span>\nok</pre>\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find('\r'), std::string::npos);
}

}  // namespace
