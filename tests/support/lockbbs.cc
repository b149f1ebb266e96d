/*
 * Lays out on disk the BBSes that several child runs write from at the same time, and works out
 * the exact bulletin and console text a run must leave. makelockbbs writes the input of one BBS;
 * lockbulletin, lockrows and lockwaitedrows derive the expected output from the same shape, so a
 * change to the layout must be made on both sides. checkround then waits for the children and
 * compares. The run number inside every user name is what tells one run's bulletin from another's.
 */
#include "support/lockbbs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

std::string lockusername(int run, int u) {
  std::string digits = std::to_string(u);
  std::string name = "RUN";
  // Run 3 and user 42 give "RUN3-", two zeros and "42". The subtraction is unsigned, so u must lie
  // within 0 to 9999.
  return name.append(std::to_string(run)).append(1, '-').append(4 - digits.size(), '0').append(digits);
}

void makelockbbs(const scratchdir& dir, const lockbbs& shape, int run, bool shared) {
  const std::string bbs = "bbs" + std::to_string(run);
  dir.write(bbs + "/files/GAME.ZIP", std::string(1000, 'g'));
  dir.write(bbs + "/dlpath.txt", "files/\r\n");
  std::string log;
  // Taken once, so that the log's lines share one date even when midnight passes meanwhile.
  const std::string d = todaylogdate();
  for (int u = 0; u < shape.users; ++u)
    log += "(D)," + lockusername(run, u) + "," + d + ",1,GAME.ZIP\r\n";
  dir.write(bbs + "/log.txt", log);
  std::string config = "4294967295\r\nlog.txt\r\ndlpath.txt\r\n0\r\n" + std::to_string(shape.bulletins) +
                       "\r\n";
  // The same style for every bulletin, which lets checkround compare each file with the first.
  for (int k = 0; k < shape.bulletins; ++k) config += "R N B C P G F X\r\n";
  dir.write(bbs + "/dlboard.cfg", config);
  if (shared) {
    // A link's relative target counts from the directory holding the link, so from bbs3 this leads
    // to GRAPH beside it.
    std::filesystem::create_symlink("../GRAPH", dir.path(bbs + "/graph"));
  } else {
    std::filesystem::rename(dir.path("GRAPH"), dir.path(bbs + "/graph"));
  }
}

std::string lockbulletin(const lockbbs& shape, int run) {
  std::string text;
  for (int u = 0; u < shape.users; ++u) {
    std::string rank = std::to_string(u + 1);
    // Ranks stand right-aligned in three columns: 7 becomes two spaces and "7".
    if (rank.size() < 3) rank.insert(0, 3 - rank.size(), ' ');
    const char end = u == 0 ? '\xB2' : u == 1 ? '\xB1' : '\xB0';
    std::string name = lockusername(run, u);
    // The name fills 19 columns: "RUN3-0042" has 9 characters and gets 10 spaces.
    text.append(1, 'R').append(rank).append(". N").append(name).append(19 - name.size(), ' ');
    text.append(" @POS:21@F[B      1000F] @POS:32@F[C         1F] F[P ").append(shape.share);
    text.append("F]@POS:60@G").append(1, end).append("\r\n");
  }
  return text;
}

namespace {

// "Processing download.txt [" and the counter after the last line, as it
// stands in its five columns.
std::string progressrow(const lockbbs& shape) {
  std::string counter = std::to_string(shape.users + 1);
  if (counter.size() < 5) counter.append(5 - counter.size(), ' ');
  return "Processing download.txt [" + counter + "]\nSorting users.\n";
}

}  // namespace

std::string lockrows(const lockbbs& shape) { return progressrow(shape) + "Writing bulletin(s).\n"; }

std::string lockwaitedrows(const lockbbs& shape) {
  return progressrow(shape) + "Waiting for another run to finish writing.\nWriting bulletin(s).\n";
}

std::string waitforerrors(const startedchild& child, const std::string& text) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string sofar;
  // The errors are read before the clock is looked at. After a timeout the text is returned
  // without what was sought, so the caller has to check it.
  while ((sofar = childerrors(child)).find(text) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return sofar;
}

void checkround(std::vector<startedchild>& children, const scratchdir& dir, const lockbbs& shape,
                int round, std::size_t entries) {
  const std::string rows = lockrows(shape);
  const std::string waitedrows = lockwaitedrows(shape);
  const int runs = static_cast<int>(children.size());
  for (int run = 0; run < runs; ++run) {
    childresult result = waitchild(children[static_cast<std::size_t>(run)], 300);
    EXPECT_EQ(result.status, 0) << round << " " << run;
    // Which runs had to wait depends on timing, so both forms pass.
    EXPECT_TRUE(result.err == rows || result.err == waitedrows) << round << " " << run << "\n"
                                                                << result.err;
  }
  // The set comes whole from one run: the one that wrote last.
  std::string first = dir.read("GRAPH/dndat1");
  int from = -1;
  for (int run = 0; run < runs; ++run) {
    if (first == lockbulletin(shape, run)) from = run;
  }
  // Ends the function at once, as the checks below compare with a bulletin of a known run.
  ASSERT_GE(from, 0) << "round " << round << ": dndat1 is no run's bulletin";
  for (int k = 2; k <= shape.bulletins; ++k) {
    // Appended, not prepended: GCC 12 for 32-bit ARM warns falsely of an
    // overlapping copy in "GRAPH/dndat" + std::to_string(k).
    EXPECT_TRUE(dir.read(std::string("GRAPH/dndat").append(std::to_string(k))) == first)
        << "round " << round << ": dndat" << k << " is not from the run that wrote dndat1 ("
        << from << ")";
  }
  EXPECT_EQ(listing(dir.path("GRAPH")).size(), entries) << round;
}
