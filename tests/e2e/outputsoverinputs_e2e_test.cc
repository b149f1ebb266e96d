// No output replaces an input of its own run, through the built programs
// and the real file system's links: dlboard's --json, boardlog's --out and
// boardview's --html and --png naming a file the run reads (by another
// spelling, a symbolic link or a hard link), or boardview's two outputs
// naming one file, are refused before anything is written. The transfer
// log a sysop's typo named as the --json file was lost, status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

// Every file under the BBS and what it holds, so that a refused run is seen
// to have written, replaced and left nothing, not even a staged file.
std::map<std::string, std::string> everyfile(const scratchdir& dir) {
  std::map<std::string, std::string> held;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.root)) {
    std::string name = entry.path().string().substr(dir.root.size() + 1);
    held[name] = entry.is_directory() ? "<directory>" : dir.read(name);
  }
  return held;
}

struct clashrun {
  const char* what;
  std::string program;
  std::vector<std::string> args;
  std::function<void(const scratchdir&)> lay;  // links and the like
  std::string err;                              // "<root>" for the BBS's path
  bool posix = false;  // links of the POSIX kind, or names the run composes with '/'

};

void laybbs(const scratchdir& dir) {
  dir.mkdir("graph");
  dir.mkdir("web");
  dir.write("files/A.ZIP", std::string(3000, 'a'));
  dir.write("dlpath.lst", "files\\\r\n");
  dir.write("download.txt", "(D),ANN," + todaylogdate() + ",1,A.ZIP\r\n");
  dir.write("dlboard.cfg", "10\r\ndownload.txt\r\ndlpath.lst\r\n0\r\n1\r\nR N B C P G F S\r\n");
  dir.write("dlboard.exc", "SYSOP\r\n");
  dir.write("graph/dndat1", "the old bulletin\r\n");
  dir.write("logs/010625.log", "@  09:14a  Mon Jan 06 2025            Node   1\r\n");
  dir.write("own.txt", "Guest\r\n");
  dir.write("show.ans", "\x1b[1;33mhello\x1b[0m\r\n");
}

void hardlink(const scratchdir& dir, const char* existing, const char* name) {
  std::filesystem::create_hard_link(dir.path(existing), dir.path(name));
}

void symlink(const scratchdir& dir, const char* target, const char* name) {
  std::filesystem::create_symlink(target, dir.path(name));
}

TEST(outputsoverinputs, anOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  const auto none = [](const scratchdir&) {};
  const std::string refused = "Output file is an input of this run\n";
  const std::string viewrefused = "boardview: Output file is an input of this run\n";
  const clashrun cases[] = {
      {"--json a hard link to the transfer log", DLBOARD_BIN, {"--json", "web/top.json"},
       [](const scratchdir& d) { hardlink(d, "download.txt", "web/top.json"); },
       refused + "  \"web/top.json\": the same file as the transfer log \"download.txt\"\n", true},
      {"--json a symbolic link to the configuration", DLBOARD_BIN, {"--json", "web/top.json"},
       [](const scratchdir& d) { symlink(d, "../dlboard.cfg", "web/top.json"); },
       refused + "  \"web/top.json\": the same file as the configuration \"<root>/dlboard.cfg\"\n",
       true},
      {"--json the dlpath file spelt otherwise", DLBOARD_BIN, {"--json", "web/../dlpath.lst"}, none,
       refused + "  \"web/../dlpath.lst\": the same file as the dlpath file \"dlpath.lst\"\n"},
      {"--json the exclusion file", DLBOARD_BIN, {"--json", "dlboard.exc"}, none,
       refused + "  \"dlboard.exc\": the same file as the exclusion file \"<root>/dlboard.exc\"\n",
       true},
      {"--json the bulletin", DLBOARD_BIN, {"--json", "graph/./dndat1"}, none,
       refused + "  \"graph/./dndat1\": the same file as the bulletin \"<root>/graph/dndat1\"\n",
       true},
      {"--out a symbolic link to the log", BOARDLOG_BIN,
       {"synchronet", "--out", "download.txt", "logs/010625.log"},
       [](const scratchdir& d) {
         std::filesystem::remove(d.path("download.txt"));
         symlink(d, "logs/010625.log", "download.txt");
       },
       refused + "  \"download.txt\": the same file as the log \"logs/010625.log\"\n", true},
      {"--out a log in the directory given", BOARDLOG_BIN,
       {"synchronet", "--out", "./logs/010625.log", "logs"}, none,
       refused +
           hostform("  \"./logs/010625.log\": the same file as the log \"logs\\010625.log\"\n")},
      {"--out a hard link to the --also file", BOARDLOG_BIN,
       {"synchronet", "--sysops", "sbbs", "--also", "own.txt", "--out", "dlboard.exc"},
       [](const scratchdir& d) {
         std::filesystem::remove(d.path("dlboard.exc"));
         hardlink(d, "own.txt", "dlboard.exc");
       },
       refused + "  \"dlboard.exc\": the same file as the --also file \"own.txt\"\n", true},
      {"--html the file shown", BOARDVIEW_BIN, {"--html", "./show.ans", "show.ans"}, none,
       viewrefused + "boardview: ./show.ans: the same file as the shown file show.ans\n"},
      {"--html a hard link to the file shown", BOARDVIEW_BIN,
       {"--html", "web/show.html", "show.ans"},
       [](const scratchdir& d) { hardlink(d, "show.ans", "web/show.html"); },
       viewrefused + "boardview: web/show.html: the same file as the shown file show.ans\n", true},
#ifdef BOARDVIEW_PICTURES
      {"--png a symbolic link to the file shown", BOARDVIEW_BIN,
       {"--png", "web/show.png", "show.ans"},
       [](const scratchdir& d) { symlink(d, "../show.ans", "web/show.png"); },
       viewrefused + "boardview: web/show.png: the same file as the shown file show.ans\n", true},
      {"--png the page's own file, new", BOARDVIEW_BIN,
       {"--html", "web/show.html", "--png", "web/../web/show.html", "show.ans"}, none,
       viewrefused +
           "boardview: web/../web/show.html: the same file as the page web/show.html\n"},
#endif
  };
  for (const clashrun& c : cases) {
#ifdef _WIN32
    if (c.posix) continue;  // the Windows cases are in windows_e2e_test.cc
#endif
    scratchdir dir;
    laybbs(dir);
    c.lay(dir);
    const std::map<std::string, std::string> before = everyfile(dir);
    childresult run = runchild(c.program, c.args, dir.root, nullptr, 120);
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, dir.rooted(c.err)) << c.what;
    EXPECT_EQ(everyfile(dir), before) << c.what;
  }
}

}  // namespace
