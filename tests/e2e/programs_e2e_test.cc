// The built programs, run as cron would run them: headless rows on stderr,
// nothing on stdout, the exit status of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

// A small BBS: one download directory, a log of both kinds, no bulletins.
void makebbs(const scratchdir& dir, std::string_view cfgname, std::string_view count = "0") {
  dir.mkdir("graph");
  dir.write("files/GAME.ZIP", std::string(1000, 'g'));
  dir.write("dlpath.txt", "files\\\r\n");
  // The fifth row is the number of bulletins: at "0" the run succeeds and writes none, at "1" it
  // has to open graph/dndat1.
  dir.write(cfgname, "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n" + std::string(count) +
                         "\r\nR N B C P G F X\r\n");
  std::string d = todaylogdate();
  // Two log rows give the "[3    ]" in the expected progress row, one more than the rows in the
  // log.
  dir.write("log.txt", "(D),ANN," + d + ",1,GAME.ZIP\r\n(U),BOB," + d + ",1,GAME.ZIP\r\n");
}

struct programcase {
  const char* program;
  const char* cfgname;
  std::vector<std::string> args;
  const char* term;
  // Compared whole and byte for byte; the two programs differ in their last row, which ends in a
  // full stop for dlboard and in none for ulboard.
  std::string err;
};

TEST(programs, runHeadlessWithTheirOwnMessageAndIgnoreArguments) {
  const programcase cases[] = {
      {DLBOARD_BIN, "dlboard.cfg", {}, nullptr,
       "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s).\n"},
      {ULBOARD_BIN, "ulboard.cfg", {}, "dumb",
       "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s)\n"},
      {DLBOARD_BIN, "dlboard.cfg", {"7", "node", "extra"}, "",
       "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s).\n"},
      {ULBOARD_BIN, "ulboard.cfg", {"/etc/passwd"}, "xterm",
       "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s)\n"},
  };
  for (const programcase& c : cases) {
    // A fresh directory for each case, so no configuration or output of an earlier case can affect
    // the next.
    scratchdir dir;
    makebbs(dir, c.cfgname);
    childresult run = runchild(c.program, c.args, dir.root, c.term);
    EXPECT_EQ(run.status, 0) << c.program;
    EXPECT_EQ(run.out, "") << c.program;
    EXPECT_EQ(run.err, c.err) << c.program;
  }
}

TEST(programs, failuresGiveTheirStatus) {
  struct failcase {
    const char* what;
    const char* program;
    // The configuration's file name, then optionally a colon and what to take away; empty means
    // that no BBS is made at all.
    std::string cfg;
    int status;
    std::string err;
  } const cases[] = {
      {"no configuration", DLBOARD_BIN, "", 255,
       "Error opening cfgfile\n  \"<root>/dlboard.cfg\": No such file or directory\n"},
      {"the other program's configuration only", ULBOARD_BIN, "dlboard.cfg", 255,
       "Error opening cfgfile\n  \"<root>/ulboard.cfg\": No such file or directory\n"},
      {"no dlpath file", DLBOARD_BIN, "dlboard.cfg:nodlpath", 254,
       "Error opening dlpath file\n  \"dlpath.txt\": No such file or directory\n"},
      {"no graph directory", DLBOARD_BIN, "dlboard.cfg:nograph", 255,
       "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s).\n"
       "Error opening bulletin file:: No such file or directory\n"
       "  \"<root>/graph/dndat1\": No such file or directory\n"},
  };
  for (const failcase& c : cases) {
    scratchdir dir;
    // "dlboard.cfg:nograph" gives "dlboard.cfg"; without a colon find() returns npos and substr()
    // keeps the whole string, so an empty one stays empty.
    std::string cfg = c.cfg.substr(0, c.cfg.find(':'));
    // One bulletin is asked for, since with none the missing graph directory would not have to
    // make the run fail.
    if (!cfg.empty()) makebbs(dir, cfg, "1");
    if (c.cfg.ends_with(":nodlpath")) std::remove(dir.path("dlpath.txt").c_str());
    // This remove() takes only an empty directory, which graph still is before the run.
    if (c.cfg.ends_with(":nograph")) std::filesystem::remove(dir.path("graph"));
    childresult run = runchild(c.program, {}, dir.root);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    // rooted() puts the scratch directory's path in place of "<root>"; the dlpath row has no such
    // mark because that path is shown as the configuration gives it.
    EXPECT_EQ(run.err, dir.rooted(c.err)) << c.what;
    EXPECT_FALSE(dir.exists("graph/dndat1")) << c.what;
  }
}

}  // namespace
