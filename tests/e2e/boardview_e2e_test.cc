// The built boardview on the bulletins that dlboard and ulboard write for the
// demo BBS: the screens as text and in colour, the pictures' sizes and
// colours, and every way a run can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef BOARDVIEW_PNG_CHECKS
#include <png.h>
#endif

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

const std::string boardview = BOARDVIEW_BIN;
#ifdef _WIN32
// The Windows build draws no pictures: it is the build without them.
const std::string withoutpictures = BOARDVIEW_BIN;
#else
const std::string withoutpictures = BOARDVIEW_NOPICTURE_BIN;
#endif

#ifdef _WIN32
std::string sourcefile(const std::string& name) {
  std::ifstream in(SOURCE_DIR "/demo/bbs/" + name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The demo BBS laid out as demo/run lays it out, which needs bash: its
// files, their download directories, and the log's dates from today. The
// directories are listed as Windows names them here, relative to the BBS
// (demo/run makes "C:" a link to the BBS itself for its DOS paths).
bool makedemo(const scratchdir& dir) {
  for (const char* name : {"dlboard.cfg", "ulboard.cfg", "dlboard.exc", "ulboard.exc"}) {
    dir.write(std::string("bbs/") + name, sourcefile(name));
  }
  dir.write("bbs/DLPATH.LST", "FILES\\MAIN\\\r\nFILES\\UPLOADS\\\r\n");
  dir.mkdir("bbs/graph");
  std::istringstream files(sourcefile("FILES.LST"));
  std::string file;
  std::size_t length = 0;
  for (std::string line; std::getline(files, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream(line) >> file >> length;
    dir.write("bbs/" + file, std::string(length, 'x'));
  }
  calendardate today = localtoday();
  int prevmonth = today.month == 1 ? 12 : today.month - 1;
  int prevyear = today.month == 1 ? today.year - 1 : today.year;
  int oldmonth = prevmonth == 1 ? 12 : prevmonth - 1;
  int oldyear = prevmonth == 1 ? prevyear - 1 : prevyear;
  const std::pair<std::string, std::string> marks[] = {
      {"{TODAY}", logdate(today.year, today.month, today.day)},
      {"{MONTHSTART}", logdate(today.year, today.month, 1)},
      {"{LASTSAME}", logdate(prevyear, prevmonth, today.day)},
      {"{LASTBEFORE}", logdate(prevyear, prevmonth, today.day - 1)},
      {"{OLD}", logdate(oldyear, oldmonth, 15)},
      {"{NEXTYEAR}", logdate(today.year + 1, today.month, today.day)}};
  std::istringstream templatelines(sourcefile("DOWNLOAD.TPL"));
  std::string log;
  for (std::string line; std::getline(templatelines, line);) {
    for (const auto& [mark, date] : marks) {
      for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at)) {
        line.replace(at, mark.size(), date);
      }
    }
    log += line + "\r\n";
  }
  dir.write("bbs/DOWNLOAD.TXT", log);
  return runchild(DLBOARD_BIN, {}, dir.path("bbs"), nullptr, 60).status == 0 &&
         runchild(ULBOARD_BIN, {}, dir.path("bbs"), nullptr, 60).status == 0;
}
#endif

// The demo BBS after demo/run, made once for all the tests here.
class demoboard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new scratchdir;
#ifdef _WIN32
    ran = makedemo(*dir);
#else
    std::string bindir = DLBOARD_BIN;
    bindir = bindir.substr(0, bindir.rfind('/'));
    std::string command = "bash " SOURCE_DIR "/demo/run --bindir '" + bindir + "' --keep '" +
                          dir->path("bbs") + "' >/dev/null 2>&1";
    ran = std::system(command.c_str()) == 0;
#endif
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(ran) << "demo/run failed"; }

  static childresult view(const std::vector<std::string>& args, const std::string& binary = boardview) {
    return runchild(binary, args, dir->path("bbs"), nullptr, 60);
  }

  static scratchdir* dir;
  static bool ran;
};

scratchdir* demoboard::dir = nullptr;
bool demoboard::ran = false;

std::string blocks(int n) {
  std::string bar;
  for (int i = 0; i < n; ++i) bar += "█";
  return bar;
}

// The screens of the demo's bulletins, worked out from the rows the demo
// test expects: the display codes are gone, the figures stand where the
// widths put them, and "@POS:60@" leaves one blank before the bar.
const std::string dndat1 =
    "  1. Ann Archer          [     50000] [         2] [47.62] " + blocks(11) + "\n"
    "  2. Bob Baker           [     40000] [         1] [38.10] " + blocks(9) + "\n"
    "  3. Fay Fox of the Far  [     10000] [         1] [ 9.52] " + blocks(3) + "\n"
    "  4. Cat Cole            [      5000] [         1] [ 4.76] " + blocks(2) + "\n"
    "  5. Dan Dee             [         0] [         1] [ 0.00] " + blocks(1) + "\n";
const std::string updat1 =
    "  1. Eve Evans           [     50000] [         2] [90.91] " + blocks(19) + "\n"
    "  2. Cat Cole            [      5000] [         1] [ 9.09] " + blocks(3) + "\n";

TEST_F(demoboard, showsTheBulletinsAsPlainTextOffATerminal) {
  childresult run = view({"graph/dndat1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dndat1);
  EXPECT_EQ(run.err, "");

  // dndat2 has the same rows in other colours.
  run = view({"graph/dndat1", "graph/dndat2", "graph/updat1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "==> graph/dndat1 <==\n" + dndat1 + "\n==> graph/dndat2 <==\n" + dndat1 +
                         "\n==> graph/updat1 <==\n" + updat1);
}

// Style line "@X0F @X0B @X0E @X0A @X0D @X0C @X08": rank white, name light
// cyan, bytes yellow, count light green, percentage light magenta, bar
// light red, frame dark grey.
TEST_F(demoboard, colourShowsTheStyleLinesColours) {
  const std::string rank = "\x1b[97;40m", name = "\x1b[96;40m", bytes = "\x1b[93;40m",
                    count = "\x1b[92;40m", pct = "\x1b[95;40m", bar = "\x1b[91;40m",
                    frame = "\x1b[90;40m", end = "\x1b[0m\n";
  const std::string expected =
      rank + "  1. " + name + "Ann Archer          " + frame + "[     " + bytes + "50000" + frame +
      "] [         " + count + "2" + frame + "] [" + pct + "47.62" + frame + "] " + bar + blocks(11) + end +
      rank + "  2. " + name + "Bob Baker           " + frame + "[     " + bytes + "40000" + frame +
      "] [         " + count + "1" + frame + "] [" + pct + "38.10" + frame + "] " + bar + blocks(9) + end +
      rank + "  3. " + name + "Fay Fox of the Far  " + frame + "[     " + bytes + "10000" + frame +
      "] [         " + count + "1" + frame + "] [ " + pct + "9.52" + frame + "] " + bar + blocks(3) + end +
      rank + "  4. " + name + "Cat Cole            " + frame + "[      " + bytes + "5000" + frame +
      "] [         " + count + "1" + frame + "] [ " + pct + "4.76" + frame + "] " + bar + blocks(2) + end +
      rank + "  5. " + name + "Dan Dee             " + frame + "[         " + bytes + "0" + frame +
      "] [         " + count + "1" + frame + "] [ " + pct + "0.00" + frame + "] " + bar + blocks(1) + end;
  childresult run = view({"--colour", "graph/dndat1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
  // --plain wins over a terminal, and the later of the two counts.
  EXPECT_EQ(view({"--colour", "--plain", "graph/dndat1"}).out, dndat1);
}

TEST_F(demoboard, dialectsTurnedOffShowTheirCodes) {
  childresult run = view({"--no-xcodes", "graph/updat1"});
  EXPECT_EQ(run.status, 0);
  // The codes take room of their own, so the row wraps after 80 columns.
  const std::string row = "@X0E  1. @X0FEve Evans           @X08[@X0A     50000@X08] @X08[@X0B         2@X08]";
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), row.substr(0, 80));
}

TEST_F(demoboard, filesThatCannotBeShownSayWhy) {
  dir->mkdir("bbs/adirectory");
#ifndef _WIN32
  dir->write("bbs/up\x9b" "1", dir->read("bbs/graph/updat1"));
  ASSERT_EQ(mkfifo(dir->path("bbs/afifo").c_str(), 0644), 0);
#endif
  struct row {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } table[] = {
      {{"graph/dndat9"}, 1, "", "boardview: graph/dndat9: No such file or directory\n"},
      {{"adirectory"}, 1, "", "boardview: adirectory: Is a directory\n"},
#ifndef _WIN32
      // The Windows devices are in windowsboardview.filesThatCannotBeShownSayWhy.
      {{"afifo"}, 1, "", "boardview: afifo: Not a regular file\n"},
      {{"/dev/zero"}, 1, "", "boardview: /dev/zero: Not a regular file\n"},
#endif
      {{"graph/dndat9", "graph/updat1"}, 1, "==> graph/updat1 <==\n" + updat1,
       "boardview: graph/dndat9: No such file or directory\n"},
      {{"bad\x1b[2Jname"}, 1, "", "boardview: bad\\x1b[2Jname: No such file or directory\n"},
#ifndef _WIN32
      // C1 controls, as a lone byte and in their UTF-8 form, reach no
      // terminal; other UTF-8 and other high bytes are shown as they are.
      {{"bad\x9b" "2Jname"}, 1, "", "boardview: bad\\x9b2Jname: No such file or directory\n"},
      {{"bad\xc2\x9d" "0;x\xc2\x9c"}, 1, "",
       "boardview: bad\\xc2\\x9d0;x\\xc2\\x9c: No such file or directory\n"},
      {{"caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d \xe9"}, 1, "",
       "boardview: caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d \xe9: No such file or directory\n"},
      {{"graph/updat1", "up\x9b" "1"}, 0, "==> graph/updat1 <==\n" + updat1 + "\n==> up\\x9b1 <==\n" + updat1, ""},
#endif
#ifdef BOARDVIEW_PICTURES
      {{"--png", "out.png", "adirectory"}, 1, "", "boardview: adirectory: Is a directory\n"},
#endif
  };
  for (const row& r : table) {
    std::string what = ::testing::PrintToString(r.args);
    childresult run = view(r.args);
    EXPECT_FALSE(run.timedout) << what;
    EXPECT_EQ(run.status, r.status) << what;
    EXPECT_EQ(run.out, r.out) << what;
    EXPECT_EQ(run.err, r.err) << what;
  }
  EXPECT_FALSE(dir->exists("bbs/out.png"));
}

TEST_F(demoboard, argumentsItCannotFollow) {
  const std::string help = "boardview: try 'boardview --help' for how to use it\n";
  struct row {
    std::vector<std::string> args;
    std::string err;
  } table[] = {
      {{}, "boardview: no file to show\n"},
      {{"--fast", "graph/dndat1"}, "boardview: unknown option --fast\n"},
      {{"graph/dndat1", "--png"}, "boardview: --png needs the name of the picture to write\n"},
      {{"--png", "a.png", "graph/dndat1", "graph/dndat2"}, "boardview: --png draws one file, not 2\n"},
      {{"graph/dndat1", "--html"}, "boardview: --html needs the name of the page to write\n"},
      {{"--html", "a.html", "graph/dndat1", "graph/dndat2"}, "boardview: --html writes one file, not 2\n"},
  };
  for (const row& r : table) {
    childresult run = view(r.args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(r.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, r.err + help);
  }
}

TEST_F(demoboard, helpAndVersion) {
  childresult run = view({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("usage: boardview [OPTION]... FILE...\n")) << run.out;
  EXPECT_EQ(run.err, "");
  run = view({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "boardview 1.0.0\n");
}

TEST_F(demoboard, aFailedOutputIsReported) {
#ifdef _WIN32
  GTEST_SKIP() << "a POSIX shell sending the output to /dev/full";
#endif
  childresult run = runchild("/bin/sh", {"-c", "exec '" + boardview + "' graph/dndat1 >/dev/full"},
                             dir->path("bbs"), nullptr, 60);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "boardview: cannot write the output: No space left on device\n");
}

// A list longer than the rows kept, and a binary file: both shown at once,
// cut at the limit, with a word on stderr.
TEST_F(demoboard, aHugeOrBinaryFileIsCutAtTheRowsKept) {
  std::string rows;
  std::string expected;
  for (int i = 1; i <= 2500; ++i) {
    rows += "row " + std::to_string(i) + "\r\n";
    if (i <= 2000) expected += "row " + std::to_string(i) + "\n";
  }
  dir->write("bbs/long", rows);
  childresult run = view({"long"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "boardview: long: more than 2000 rows; only the first 2000 are shown\n");

  std::string noise;
  unsigned state = 1;
  for (int i = 0; i < 8'000'000; ++i) {
    state = state * 1103515245u + 12345u;
    char byte = static_cast<char>(state >> 16);
    noise += byte == '\x1A' ? '.' : byte;
  }
  dir->write("bbs/binary", noise);
  run = view({"binary"});
  EXPECT_FALSE(run.timedout);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "boardview: binary: more than 2000 rows; only the first 2000 are shown\n");
}

// The page of a bulletin: its rows in the style line's colours, written by
// the same replace as a picture, in a build with or without pictures.
TEST_F(demoboard, aPageIsTheScreenInItsColours) {
  const std::string row1 =
      "<pre>\n  <span class=\"f15\">1. </span><span class=\"f11\">Ann Archer          </span>"
      "<span class=\"f8\">[     </span><span class=\"f14\">50000</span><span class=\"f8\">] [         </span>"
      "<span class=\"f10\">2</span><span class=\"f8\">] [</span><span class=\"f13\">47.62</span>"
      "<span class=\"f8\">] </span><span class=\"f12 xf\">" + blocks(11) + "</span>\n  <span class=\"f15\">2. ";
  childresult run = view({"--html", "pages/dndat1.html", "graph/dndat1"});
  EXPECT_EQ(run.status, 1) << "its directory is missing";
  EXPECT_EQ(run.err, "boardview: pages/dndat1.html: No such file or directory\n");

  dir->mkdir("bbs/pages");
  for (const std::string& binary : {boardview, withoutpictures}) {
    run = view({"--html", "pages/dndat1.html", "graph/dndat1"}, binary);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    std::string page = dir->read("bbs/pages/dndat1.html");
    EXPECT_NE(page.find("<title>graph/dndat1</title>"), std::string::npos);
    EXPECT_NE(page.find(row1), std::string::npos) << page;
    EXPECT_TRUE(page.ends_with("\xE2\x96\x88</span></pre>\n</body>\n</html>\n"));
  }
  // A page over an old one replaces it whole and leaves nothing beside it;
  // a page and a picture at once are one file's.
#ifdef BOARDVIEW_PICTURES
  run = view({"--html=pages/dndat1.html", "--png", "pages/updat1.png", "graph/updat1"});
  const std::vector<std::string> written = {"dndat1.html", "updat1.png"};
#else
  // A build that draws no pictures (the Windows one) writes the page alone.
  run = view({"--html=pages/dndat1.html", "graph/updat1"});
  const std::vector<std::string> written = {"dndat1.html"};
#endif
  ASSERT_EQ(run.status, 0) << run.err;
  std::string page = dir->read("bbs/pages/dndat1.html");
  EXPECT_NE(page.find("<title>graph/updat1</title>"), std::string::npos);
  EXPECT_EQ(page.find("Ann Archer"), std::string::npos);
  EXPECT_EQ(listing(dir->path("bbs/pages")), written);

  // A long file's page holds the rows kept, with the same word on stderr.
  std::string rows;
  for (int i = 1; i <= 2500; ++i) rows += "row " + std::to_string(i) + "\r\n";
  dir->write("bbs/long", rows);
  run = view({"--html", "pages/long.html", "long"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "boardview: long: more than 2000 rows; only the first 2000 are shown\n");
  page = dir->read("bbs/pages/long.html");
  EXPECT_NE(page.find("\nrow 1999\nrow 2000</pre>\n"), std::string::npos);
}

TEST_F(demoboard, aBuildWithoutPicturesSaysSo) {
  childresult run = view({"--png", "out.png", "graph/dndat1"}, withoutpictures);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "boardview: --png cannot draw pictures: this boardview was built without libansilove\n");
  EXPECT_FALSE(dir->exists("bbs/out.png"));
  EXPECT_NE(view({"--help"}, withoutpictures).out.find("not in this build"), std::string::npos);
  // Showing works as ever.
  EXPECT_EQ(view({"graph/dndat1"}, withoutpictures).out, dndat1);
}

#ifdef BOARDVIEW_PNG_CHECKS

struct picture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned char> rgb;

  std::string colourat(unsigned x, unsigned y) const {
    size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return std::to_string(rgb[at]) + "," + std::to_string(rgb[at + 1]) + "," + std::to_string(rgb[at + 2]);
  }
  // The colours of the 8 x 16 pixels of the cell at column and row (from 1).
  std::vector<std::string> cellcolours(int column, int row) const {
    std::vector<std::string> colours;
    for (unsigned y = 0; y < 16; ++y) {
      for (unsigned x = 0; x < 8; ++x) {
        std::string colour = colourat((column - 1) * 8 + x, (row - 1) * 16 + y);
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
      }
    }
    std::sort(colours.begin(), colours.end());
    return colours;
  }
};

bool readpicture(const std::string& bytes, picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = image.width;
  out.height = image.height;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// The VGA palette of a DOS screen.
const std::string black = "0,0,0", lightgrey = "170,170,170", lightblue = "85,85,255",
                  lightcyan = "85,255,255", lightred = "255,85,85";

TEST_F(demoboard, picturesAreTheScreenInTheVgaFontAndPalette) {
  childresult run = view({"--png", "pictures/dndat1.png", "graph/dndat1"});
  EXPECT_EQ(run.status, 1) << "its directory is missing";
  EXPECT_EQ(run.err, "boardview: pictures/dndat1.png: No such file or directory\n");

  dir->mkdir("bbs/pictures");
  run = view({"--png", "pictures/dndat1.png", "graph/dndat1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  picture shot;
  ASSERT_TRUE(readpicture(dir->read("bbs/pictures/dndat1.png"), shot));
  EXPECT_EQ(shot.width, 640u);
  EXPECT_EQ(shot.height, 5u * 16u);
  // Row 1: the bar's first block fills its cell (column 60) in light red;
  // the name's first letter (column 6) is light cyan ink on black; the blank
  // that @POS:60@ leaves (column 59) and the cells after the bar are black.
  EXPECT_EQ(shot.cellcolours(60, 1), std::vector<std::string>{lightred});
  EXPECT_EQ(shot.cellcolours(6, 1), (std::vector<std::string>{black, lightcyan}));
  EXPECT_EQ(shot.cellcolours(59, 1), std::vector<std::string>{black});
  EXPECT_EQ(shot.cellcolours(80, 5), std::vector<std::string>{black});
  // Row 5 has a bar of one block, its end character.
  EXPECT_EQ(shot.cellcolours(60, 5), std::vector<std::string>{lightred});
  EXPECT_EQ(shot.cellcolours(61, 5), std::vector<std::string>{black});

  // dndat2's style line: names light grey, bars light blue.
  run = view({"--png=pictures/dndat2.png", "graph/dndat2"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(readpicture(dir->read("bbs/pictures/dndat2.png"), shot));
  EXPECT_EQ(shot.cellcolours(6, 1), (std::vector<std::string>{black, lightgrey}));
  EXPECT_EQ(shot.cellcolours(70, 1), std::vector<std::string>{lightblue});
  EXPECT_EQ(shot.cellcolours(71, 1), std::vector<std::string>{black});

  // A picture over an old one replaces it whole and leaves nothing beside it.
  run = view({"--png", "pictures/dndat1.png", "graph/updat1"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(readpicture(dir->read("bbs/pictures/dndat1.png"), shot));
  EXPECT_EQ(shot.height, 2u * 16u);
  EXPECT_EQ(listing(dir->path("bbs/pictures")), (std::vector<std::string>{"dndat1.png", "dndat2.png"}));
}

TEST_F(demoboard, aPictureThatCannotBeWrittenSaysWhy) {
  dir->mkdir("bbs/readonly");
  chmod(dir->path("bbs/readonly").c_str(), 0555);
  struct row {
    std::string picture;
    std::string err;
    bool asroot;  // root may write anywhere
  } table[] = {
      {"adirectory2", "boardview: adirectory2: Not a regular file\n", true},
      {"readonly/x.png", "boardview: readonly/x.png: Permission denied\n", false},
      {"nowhere/x.png", "boardview: nowhere/x.png: No such file or directory\n", true},
  };
  dir->mkdir("bbs/adirectory2");
  for (const row& r : table) {
    if (!r.asroot && geteuid() == 0) continue;
    childresult run = view({"--png", r.picture, "graph/dndat1"});
    EXPECT_EQ(run.status, 1) << r.picture;
    EXPECT_EQ(run.err, r.err) << r.picture;
  }
  EXPECT_EQ(listing(dir->path("bbs/readonly")), std::vector<std::string>{});
  EXPECT_EQ(listing(dir->path("bbs/adirectory2")), std::vector<std::string>{});
}

TEST_F(demoboard, anEmptyBulletinIsOneBlankRow) {
  dir->write("bbs/empty", "");
  childresult run = view({"empty"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  run = view({"--png", "empty.png", "empty"});
  ASSERT_EQ(run.status, 0) << run.err;
  picture shot;
  ASSERT_TRUE(readpicture(dir->read("bbs/empty.png"), shot));
  EXPECT_EQ(shot.width, 640u);
  EXPECT_EQ(shot.height, 16u);
  EXPECT_EQ(shot.cellcolours(1, 1), std::vector<std::string>{black});
}

#endif

}  // namespace
