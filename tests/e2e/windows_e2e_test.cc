// The Windows programs on a BBS laid out the DOS way: drive letters and
// backslashes in the configuration and the dlpath file, devices and names
// that must not be opened in the log, names in the OEM code page, a
// read-only bulletin.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

// The byte 0xDB is the full block of code page 437, the unit of the bulletin's bars. The cast
// would turn a negative n into a huge length; row() asks for blocks only when its bar is above
// zero.
std::string blocks(int n) { return std::string(static_cast<size_t>(n), '\xDB'); }

// The first call, given no buffer, returns the number of wide characters, and the second fills a
// string of that size. The length passed leaves out the terminating null, so none is counted. Text
// is read in the ANSI code page, not the OEM one, so other letters are best added as wide text.
std::wstring wide(const std::string& text) {
  int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// The scratch directory as Windows names it: drive letter and backslashes.
std::string dospath(const scratchdir& dir, const std::string& name = "") {
  std::string path = dir.root;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  if (!name.empty()) path.append("\\").append(name);
  return path;
}

// A BBS whose configuration names everything by its full DOS path, and
// whose dlpath file holds a full path and a relative one.
struct dosbbs {
  scratchdir dir;
  dosbbs(const std::string& logbody) {
    dir.mkdir("graph");
    // The lengths make the shares easy to follow: one download of each file is 4000 bytes, of
    // which 3000 is 75 percent and 1000 is 25.
    dir.write("FILES\\GAME.ZIP", std::string(3000, 'g'));
    dir.write("MORE\\TOOL.ZIP", std::string(1000, 't'));
    const std::string cfg = "10\r\n" + dospath(dir, "DOWNLOAD.TXT") + "\r\n" +
                            dospath(dir, "DLPATH.LST") + "\r\n0\r\n1\r\nR N B C P G F X\r\n";
    dir.write("dlboard.cfg", cfg);
    dir.write("ulboard.cfg", cfg);
    dir.write("DLPATH.LST", dospath(dir, "FILES") + "\\\r\nMORE\\\r\n");
    dir.write("DOWNLOAD.TXT", logbody);
  }
};

// Builds one expected bulletin line. Nothing is padded here: callers pass the name, bytes, count
// and percent already at their column widths. A bar of zero leaves out the first G and its blocks,
// so the last G and the end byte follow at once.
std::string row(const std::string& rank, const std::string& name, const std::string& bytes,
                const std::string& count, const std::string& percent, int bar, char end) {
  std::string out = "R";
  out.append(rank);
  out.append(". N").append(name).append(" @POS:21@F[B").append(bytes);
  out.append("F] @POS:32@F[C").append(count).append("F] F[P").append(percent);
  out.append("F]@POS:60@");
  if (bar > 0) out.append("G").append(blocks(bar));
  out.append("G");
  out += end;
  out.append("\r\n");
  return out;
}

TEST(windowsprograms, drivePathsAndBackslashesAsTheyStand) {
  std::string d = todaylogdate();
  dosbbs b("(D),ANN," + d + ",1,GAME.ZIP\r\n(D),BOB," + d + ",1,TOOL.ZIP\r\n");
  childresult run = runchild(DLBOARD_BIN, {}, b.dir.root);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s).\n");
  // ANN's 3000 of 4000 bytes are 75.00 percent and 15 blocks, BOB's 1000 are 25.00 percent and 5,
  // so a whole bar is 20 blocks. GAME.ZIP is found through the full path in the dlpath file,
  // TOOL.ZIP through the relative one.
  EXPECT_EQ(b.dir.read("graph/dndat1"),
            row("  1", "ANN                ", "      3000", "         1", "75.00", 15, '\xDB') +
                row("  2", "BOB                ", "      1000", "         1", "25.00", 5, '\xDB'));
  EXPECT_EQ(listing(b.dir.path("graph")), (std::vector<std::string>{"dndat1"}));
}

TEST(windowsprograms, devicesAndNamesOutsideTheDirectoriesGiveNoLength) {
  std::string d = todaylogdate();
  std::string log;
  // GAME.ZIP does exist in FILES, so a program that followed the .. or dropped the C: would show
  // its 3000 bytes instead of 0. The other names are devices, some with an extension, which
  // Windows may still take for the device.
  for (const char* name : {"NUL", "CON", "COM1", "LPT1.ZIP", "aux.txt", "..\\FILES\\GAME.ZIP",
                           "C:GAME.ZIP", "\\\\.\\NUL"}) {
    log += "(D),ANN," + d + ",1," + name + "\r\n";
  }
  dosbbs b(log);
  // The limit turns a program stuck on a device into a failed check instead of a test that never
  // ends.
  childresult run = runchild(DLBOARD_BIN, {}, b.dir.root, nullptr, 60);
  EXPECT_FALSE(run.timedout);
  EXPECT_EQ(run.status, 0) << run.err;
  // The eight downloads still count though they have no length. With a total of 0 bytes the
  // percentage is 0.00, and the empty bar ends in 0xB2 instead of 0xDB.
  EXPECT_EQ(b.dir.read("graph/dndat1"),
            row("  1", "ANN                ", "         0", "         8", " 0.00", 0, '\xB2'));
}

TEST(windowsprograms, namesAreTakenInTheOemCodePage) {
  // The bytes 0x81 and 0x9A can stand for other characters in other code pages, so the match with
  // the file created below is claimed for 437.
  if (GetOEMCP() != 437) GTEST_SKIP() << "the OEM code page here is " << GetOEMCP() << ", not 437";
  std::string d = todaylogdate();
  // 0x81 is u with diaeresis in code page 437; 0x9A is U with diaeresis.
  dosbbs b("(D),\x9A" "NA," + d + ",1,\x81" "BER.ZIP\r\n");
  // The file is created through the wide interface with the letter as U+00FC, so its name on disk
  // does not depend on a code page; the program has to get from the byte 0x81 in the log to that
  // letter.
  HANDLE file = CreateFileW((wide(dospath(b.dir, "FILES")) + L"\\\u00FCBER.ZIP").c_str(),
                            GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  WriteFile(file, "12345", 5, &put, nullptr);
  // The handle was opened with no sharing, so it must be closed before the run, or another process
  // could not open the file.
  CloseHandle(file);
  childresult run = runchild(DLBOARD_BIN, {}, b.dir.root);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(b.dir.read("graph/dndat1"),
            row("  1", "\x9A" "NA                ", "         5", "         1", "100.00", 20,
                '\xDB'));
}

TEST(windowsprograms, aReadOnlyBulletinIsRefusedAsDosRefusedIt) {
  dosbbs b("");
  b.dir.write("graph/dndat1", "the old bulletin\r\n");
  std::wstring bulletin = wide(dospath(b.dir, "graph\\dndat1"));
  ASSERT_TRUE(SetFileAttributesW(bulletin.c_str(), FILE_ATTRIBUTE_READONLY));
  childresult run = runchild(DLBOARD_BIN, {}, b.dir.root);
  // The attribute is taken off before the checks, whatever the run gave, because Windows does not
  // let a file marked read-only be deleted in the plain way.
  SetFileAttributesW(bulletin.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.err.find("Error opening bulletin file:: Permission denied\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(b.dir.read("graph/dndat1"), "the old bulletin\r\n");
  EXPECT_EQ(listing(b.dir.path("graph")), (std::vector<std::string>{"dndat1"}));
}

TEST(windowsprograms, exitStatusesAreTheProcessExitCodes) {
  struct statuscase {
    const char* what;
    const char* remove;
    int status;
  } const cases[] = {
      {"a whole run", "", 0},
      {"no dlpath file", "DLPATH.LST", 254},
      {"no configuration", "dlboard.cfg", 255},
  };
  for (const statuscase& c : cases) {
    dosbbs b("");
    if (*c.remove) DeleteFileW(wide(dospath(b.dir, c.remove)).c_str());
    EXPECT_EQ(runchild(DLBOARD_BIN, {}, b.dir.root).status, c.status) << c.what;
    // ulboard reads its own ulboard.cfg, so taking dlboard.cfg away leaves it at 0, while a lost
    // dlpath file ends both programs with 254.
    int upload = std::string(c.remove) == "dlboard.cfg" ? 0 : c.status;
    EXPECT_EQ(runchild(ULBOARD_BIN, {}, b.dir.root).status, upload) << c.what;
  }
}

// The Windows form of the FIFOs of the hostile inputs: a log or dlpath file
// named for a device is never opened, so the console (CON) or a serial port
// cannot hold the run, and the message says what it is.
TEST(windowsprograms, devicesAsInputsNeitherHangNorMislead) {
  // A log that cannot be opened does not stop the run: these rows follow the error, with the count
  // left blank, and the status is 0. A dlpath file that cannot be opened stops it with 254 before
  // any progress shows.
  const std::string progress = "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n";
  struct devicecase {
    const char* log;
    const char* dlpath;
    int status;
    std::string err;
  } const cases[] = {
      {"CON", "DLPATH.LST", 0,
       "Error opening downtxtfile\n  \"CON\": Not a regular file\n" + progress},
      {"COM1.TXT", "DLPATH.LST", 0,
       "Error opening downtxtfile\n  \"COM1.TXT\": Not a regular file\n" + progress},
      {"DOWNLOAD.TXT", "CON", 254, "Error opening dlpath file\n  \"CON\": Not a regular file\n"},
      {"DOWNLOAD.TXT", "nul.lst", 254,
       "Error opening dlpath file\n  \"nul.lst\": Not a regular file\n"},
  };
  for (const devicecase& c : cases) {
    dosbbs b("");
    // Replaces the configuration the constructor wrote, this time with bare names, so the messages
    // can be compared without the scratch directory's path.
    b.dir.write("dlboard.cfg", std::string("10\r\n") + c.log + "\r\n" + c.dlpath +
                                   "\r\n0\r\n1\r\nR N B C P G F X\r\n");
    childresult run = runchild(DLBOARD_BIN, {}, b.dir.root, nullptr, 60);
    EXPECT_FALSE(run.timedout) << c.log << " " << c.dlpath;
    EXPECT_EQ(run.status, c.status) << c.log << " " << c.dlpath;
    EXPECT_EQ(run.err, c.err) << c.log << " " << c.dlpath;
  }
}

// No output replaces an input of its run: here names that differ only in
// case, or in a dot at their end, name one file, and a hard link is one
// file by two names.
TEST(windowsprograms, anOutputThatIsAnInputByAnySpellingIsRefused) {
  struct clashcase {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    std::string detail;  // after the message; <dir> for the BBS's DOS path
    const char* hardlink = "";  // made as web\TOP.JSON first
  } const cases[] = {
      {"the log in other letters", DLBOARD_BIN, {"--json", "download.txt"},
       "  \"download.txt\": the same file as the transfer log \"<dir>\\DOWNLOAD.TXT\""},
      {"the dlpath file with a dot at its end", DLBOARD_BIN, {"--json", "DLPATH.LST."},
       "  \"DLPATH.LST.\": the same file as the dlpath file \"<dir>\\DLPATH.LST\""},
      {"a hard link to the log", DLBOARD_BIN, {"--json", "web\\TOP.JSON"},
       "  \"web\\TOP.JSON\": the same file as the transfer log \"<dir>\\DOWNLOAD.TXT\"",
       "DOWNLOAD.TXT"},
      {"the log as boardlog's --out", BOARDLOG_BIN,
       {"synchronet", "--out", "logs\\010625.LOG", "logs"},
       "  \"logs\\010625.LOG\": the same file as the log \"logs\\010625.log\""},
      {"the file shown as boardview's page", BOARDVIEW_BIN,
       {"--html", "GRAPH\\DNDAT1", "graph\\dndat1"},
       "boardview: GRAPH\\DNDAT1: the same file as the shown file graph\\dndat1"},
  };
  for (const clashcase& c : cases) {
    dosbbs b("(D),ANN," + todaylogdate() + ",1,GAME.ZIP\r\n");
    b.dir.write("graph/dndat1", "the old bulletin\r\n");
    b.dir.write("logs/010625.log", "@  09:14a  Mon Jan 06 2025            Node   1\r\n");
    b.dir.mkdir("web");
    if (*c.hardlink) {
      ASSERT_TRUE(CreateHardLinkW(wide(dospath(b.dir, "web\\TOP.JSON")).c_str(),
                                  wide(dospath(b.dir, c.hardlink)).c_str(), nullptr))
          << c.what;
    }
    const std::string log = b.dir.read("DOWNLOAD.TXT");
    childresult run = runchild(c.program, c.args, b.dir.root, nullptr, 60);
    std::string detail = c.detail;
    // The placeholder is five characters long and only its first use is replaced; a detail without
    // one goes through unchanged.
    if (std::size_t at = detail.find("<dir>"); at != std::string::npos)
      detail.replace(at, 5, dospath(b.dir));
    const char* message = c.program == BOARDVIEW_BIN ? "boardview: Output file is an input of this run\n"
                                                     : "Output file is an input of this run\n";
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_EQ(run.err, message + detail + "\n") << c.what;
    EXPECT_EQ(b.dir.read("DOWNLOAD.TXT"), log) << c.what;
    EXPECT_EQ(b.dir.read("graph/dndat1"), "the old bulletin\r\n") << c.what;
    EXPECT_EQ(listing(b.dir.path("graph")), (std::vector<std::string>{"dndat1"})) << c.what;
    // The web directory holds just the hard link, or nothing: a refused run leaves neither its
    // output nor a temporary file there.
    EXPECT_EQ(listing(b.dir.path("web")).size(), *c.hardlink ? 1u : 0u) << c.what;
  }
}

}  // namespace
