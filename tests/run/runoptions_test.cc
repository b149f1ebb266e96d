/*
 * Checks the command line from its parsing to its effect on the bulletin. The first tests turn the
 * result of parserunoptions into a line of text through described and compare that, for accepted
 * and refused arguments; another compares the usage text. The later ones parse real arguments with
 * optionsof and run them on an optionsboard, a BBS in memory with a fixed date, then check the
 * ranking, the total and the bulletin. The log and the clock of that board belong together: moving
 * either changes which lines fall in each window.
 */
#include "run/runoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "run/driver.h"
#include "support/expectedrow.h"
#include "support/inprocess.h"
#include "support/memfiles.h"
#include "support/scratch.h"
#include "support/tallies.h"

// The bulletin path and the manual as each host's usage names them.
#ifdef _WIN32
#define USAGEGRAPH "graph\\"
// The pieces are joined as adjacent string literals, so name has to be a literal too.
#define USAGEMANUAL(name) "The manual: README.TXT, beside " name ".exe\n"
#else
#define USAGEGRAPH "graph/"
#define USAGEMANUAL(name) "The manual: man " name "\n"
#endif

namespace {

// What a command line gives, as one line of text, or its error.
std::string described(const std::vector<std::string>& arguments) {
  runoptions options;
  std::string error;
  // The prefix keeps a refusal from being mistaken for a description, so one table type serves
  // both tests.
  if (!parserunoptions(arguments, options, error)) return "error: " + error;
  std::string text;
  // The parts come in a fixed order, whatever the order of the arguments. Help and version are
  // added to the window and do not hide it: "--all --help" gives "help all".
  if (options.help) text += "help ";
  if (options.version) text += "version ";
  // The window is named even when no option sets it, which shows month as the default.
  switch (options.window.kind) {
    case windowkind::month: text += "month"; break;
    case windowkind::days: text += "days " + std::to_string(options.window.days); break;
    case windowkind::all: text += "all"; break;
  }
  if (options.sizes == sizeform::human) text += " human";
  if (!options.jsonpath.empty()) text += " json " + options.jsonpath;
  return text;
}

struct optionscase {
  std::vector<std::string> arguments;
  std::string expected;
};

TEST(parserunoptions, readsEachOptionAndTheirCombinations) {
  // Leading zeros are allowed, so "0007" is 7. Arguments without a leading '-', the empty one
  // included, are passed over before, between or after the options.
  const optionscase cases[] = {
      {{}, "month"},
      {{"3"}, "month"},  // a node number from a BBS event
      {{"3", "node", ""}, "month"},
      {{"--days", "1"}, "days 1"},
      {{"--days", "7"}, "days 7"},
      {{"--days=30"}, "days 30"},
      {{"--days", "3660"}, "days 3660"},
      {{"--days", "0007"}, "days 7"},
      {{"--all"}, "all"},
      {{"--sizes", "human"}, "month human"},
      {{"--sizes=human"}, "month human"},
      {{"--json", "rank.json"}, "month json rank.json"},
      {{"--days", "7", "--sizes", "human", "--json", "week.json", "2"},
       "days 7 human json week.json"},
      {{"2", "--all", "--sizes", "human"}, "all human"},
      {{"--all", "--help"}, "help all"},
      {{"--days", "30", "--version"}, "version days 30"},
      {{"--", "-x"}, "month"},  // after "--" nothing is an option
  };
  for (const optionscase& c : cases) {
    std::string joined;
    // The quotes make empty arguments and blanks visible in a failure message.
    for (const std::string& argument : c.arguments) joined += "'" + argument + "' ";
    EXPECT_EQ(described(c.arguments), c.expected) << joined;
  }
}

TEST(parserunoptions, refusesWhatItCannotTake) {
  // A value must be digits alone and lie in the range, so a sign, a blank or a trailing letter is
  // refused. The argument after --days is its value even if it begins with '-', as "-7" does.
  // Repeating an option is an error even with the same value, and --days excludes --all in either
  // order.
  const optionscase cases[] = {
      {{"--days", "0"}, "error: --days takes a number of days from 1 to 3660, not \"0\""},
      {{"--days", "3661"}, "error: --days takes a number of days from 1 to 3660, not \"3661\""},
      {{"--days", "x"}, "error: --days takes a number of days from 1 to 3660, not \"x\""},
      {{"--days", "7x"}, "error: --days takes a number of days from 1 to 3660, not \"7x\""},
      {{"--days", "+7"}, "error: --days takes a number of days from 1 to 3660, not \"+7\""},
      {{"--days", " 7"}, "error: --days takes a number of days from 1 to 3660, not \" 7\""},
      {{"--days", "-7"}, "error: --days takes a number of days from 1 to 3660, not \"-7\""},
      {{"--days", ""}, "error: --days takes a number of days from 1 to 3660, not \"\""},
      {{"--days", "99999999999999999999"},
       "error: --days takes a number of days from 1 to 3660, not \"99999999999999999999\""},
      {{"--days", "4294967303"},  // 7 past 2^32
       "error: --days takes a number of days from 1 to 3660, not \"4294967303\""},
      {{"--days"}, "error: --days needs a value"},
      {{"--days", "7", "--all"}, "error: --days and --all cannot be given together"},
      {{"--all", "--days", "7"}, "error: --days and --all cannot be given together"},
      {{"--days", "7", "--days", "7"}, "error: --days is given more than once"},
      {{"--all", "--all"}, "error: --all is given more than once"},
      {{"--sizes", "human", "--sizes=human"}, "error: --sizes is given more than once"},
      {{"--sizes"}, "error: --sizes needs a value"},
      {{"--sizes", "bytes"}, "error: --sizes takes \"human\", not \"bytes\""},
      {{"--sizes", "Human"}, "error: --sizes takes \"human\", not \"Human\""},
      {{"--json"}, "error: --json needs a value"},
      {{"--json", ""}, "error: --json needs the name of the file to write"},
      {{"--x"}, "error: unknown option --x"},
      {{"-x"}, "error: unknown option -x"},
      {{"-"}, "error: unknown option -"},
      {{"--all=yes"}, "error: --all takes no value"},
      {{"3", "--Days", "7"}, "error: unknown option --Days"},
      // No byte of a bad argument reaches the terminal as it is.
      {{"--\x1b[2J"}, "error: unknown option --\\x1b[2J"},
      {{"--days", "7\r"}, "error: --days takes a number of days from 1 to 3660, not \"7\\x0d\""},
  };
  for (const optionscase& c : cases) {
    std::string joined;
    for (const std::string& argument : c.arguments) joined += "'" + argument + "' ";
    EXPECT_EQ(described(c.arguments), c.expected) << joined;
  }
}

TEST(usagetext, listsEveryOption) {
  // The text is compared whole, so a new or reworded option has to be entered here as well.
  EXPECT_EQ(usagetext(downloadvariant),
            "Usage: dlboard [OPTION]...\n"
            "Ranks the users of a BBS by the bytes they downloaded in the reporting\n"
            "window and writes the bulletins " USAGEGRAPH "dndat1, " USAGEGRAPH "dndat2, ...\n"
            "\n"
            "Run it in the BBS directory: it reads its configuration from dlboard.cfg\n"
            "there, and the users to leave out from dlboard.exc when there is one.\n"
            "An argument that does not begin with '-' is ignored.\n"
            "\n"
            "  --days N       count the last N days, today included (N from 1 to 3660)\n"
            "  --all          count every line tagged (D), whatever its date\n"
            "  --sizes human  write each byte figure as a size: 1023 B, 1.0 KB, 4.7 GB\n"
            "  --json FILE    also write the ranking to FILE as JSON\n"
            "  -h, --help     show this text and exit\n"
            "  --version      show the version and exit\n"
            "\n" USAGEMANUAL("dlboard"));
  // For uploads just the line naming the tag is checked; it must say (U) where the other program
  // says (D).
  EXPECT_NE(usagetext(uploadvariant).find("  --all          count every line tagged (U), whatever"),
            std::string::npos);
}

// A BBS in memory on 1 March 2024, the first of a month in a leap year,
// whose log reaches back a year and holds dates that are no date.
struct optionsboard {
  memfiles files;
  fixedclock clock{{2024, 3, 1}};
  std::string rows;
  // The callback holds the address of this board, so a board must stay where it was made and not
  // be copied or moved.
  headlessconsole screen{[this](std::string_view row) { rows += row; }};
  runstate state;

  optionsboard() {
    // The run does not create this directory; without it no bulletin could be written.
    files.adddirectory("graph");
    files.addfile("dlpath.txt", "files/\r\n");
    // No two selections of these sizes add up to the same total, so a grand total alone tells
    // which files were counted: 7800 can only be 4000 + 2000 + 1000 + 500 + 300.
    const char* const sizes[][2] = {{"A.ZIP", "1000"}, {"B.ZIP", "2000"}, {"C.ZIP", "4000"},
                                    {"D.ZIP", "8000"}, {"E.ZIP", "16000"}, {"F.ZIP", "500"},
                                    {"G.ZIP", "300"}};
    for (const auto& [name, size] : sizes) {
      files.addfile(std::string("files/") + name, std::string(std::stoul(size), 'x'));
    }
    files.addfile("dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
    // The dates stand on both sides of the window edges. February has 29 days here, so seven days
    // ending on 03-01 begin on 02-24: they take 02-25 and leave 02-23, which needs --days 8. In
    // the same way 01-31 needs 31 days.
    files.addfile("log.txt",
                  "(D),ANN,03-01-2024,1,A.ZIP\r\n"   // today
                  "(D),ANN,02-25-2024,1,B.ZIP\r\n"   // 6 days before
                  "(D),BOB,02-23-2024,1,C.ZIP\r\n"   // 7 days before
                  "(D),CAL,01-31-2024,1,D.ZIP\r\n"   // 30 days before
                  "(D),DEE,03-15-2023,1,E.ZIP\r\n"   // a year before
                  "(D),EVE,02-30-2024,1,F.ZIP\r\n"   // no date, in the text's window
                  "(D),FAY,03-XX-2024,1,G.ZIP\r\n"   // day 0: the same
                  "(U),GUS,03-01-2024,1,A.ZIP\r\n"   // the other kind
                  "(D),HAL\r\n");                    // no date field at all
  }
  int run(const runoptions& options) {
    return runinprocess(downloadvariant, screen, files, clock, state, options);
  }
};

// A refused command line is reported as a failure with its error, but the test goes on with the
// options as they stand; call it with valid arguments only.
runoptions optionsof(std::vector<std::string> arguments) {
  runoptions options;
  std::string error;
  EXPECT_TRUE(parserunoptions(arguments, options, error)) << error;
  return options;
}

// The users are expected in ranking order, most bytes first, each with the number of files and the
// bytes.
struct windowruncase {
  std::vector<std::string> arguments;
  std::vector<tally> ranked;
  std::uint64_t grandtotal;
};

TEST(optionsrun, eachWindowCountsItsOwnLines) {
  // EVE's 02-30 and FAY's 03-XX count in the month window and under --all, but in no --days
  // window, not even the longest, since those need a real day. HAL's line has neither date nor
  // file and never counts, and GUS is an upload. A plain "7" is no window, so the last case ranks
  // as the first does.
  const windowruncase cases[] = {
      {{}, {{"BOB", 1, 4000}, {"ANN", 2, 3000}, {"EVE", 1, 500}, {"FAY", 1, 300}}, 7800},
      {{"--days", "1"}, {{"ANN", 1, 1000}}, 1000},
      {{"--days", "7"}, {{"ANN", 2, 3000}}, 3000},
      {{"--days", "8"}, {{"BOB", 1, 4000}, {"ANN", 2, 3000}}, 7000},
      {{"--days", "30"}, {{"BOB", 1, 4000}, {"ANN", 2, 3000}}, 7000},
      {{"--days", "31"}, {{"CAL", 1, 8000}, {"BOB", 1, 4000}, {"ANN", 2, 3000}}, 15000},
      {{"--days", "3660"},
       {{"DEE", 1, 16000}, {"CAL", 1, 8000}, {"BOB", 1, 4000}, {"ANN", 2, 3000}},
       31000},
      {{"--all"},
       {{"DEE", 1, 16000}, {"CAL", 1, 8000}, {"BOB", 1, 4000}, {"ANN", 2, 3000},
        {"EVE", 1, 500}, {"FAY", 1, 300}},
       31800},
      {{"7", "--sizes", "human"},
       {{"BOB", 1, 4000}, {"ANN", 2, 3000}, {"EVE", 1, 500}, {"FAY", 1, 300}},
       7800},
  };
  for (const windowruncase& c : cases) {
    std::string joined;
    for (const std::string& argument : c.arguments) joined += argument + " ";
    // A new board each time, because rows and state are kept from run to run.
    optionsboard board;
    EXPECT_EQ(board.run(optionsof(c.arguments)), 0) << joined;
    // The nine lines give 10 in every window: the counter follows the lines read, not those that
    // count.
    EXPECT_EQ(board.rows, "Processing download.txt [10   ]\nSorting users.\nWriting bulletin(s).\n")
        << joined;
    EXPECT_EQ(tallies(board.state.results.users), c.ranked) << joined;
    EXPECT_EQ(board.state.results.users.grandtotal, c.grandtotal) << joined;
  }
}

TEST(optionsrun, allWithSizesWritesTheWholeBulletin) {
  optionsboard board;
  EXPECT_EQ(board.run(optionsof({"--all", "--sizes", "human"})), 0);
  // The part between the size and the percentage for a user with one file. ANN has two, so that
  // row is written out in full.
  const std::string frame = "F] @POS:32@F[C         1F] F[P";
  // Sizes are divided by 1024: 16000 bytes are 15.6 KB, while 500 stays in bytes. Shares are of
  // 31800, so DEE has 50.31 percent and 10 blocks. CAL's 25.16 gives 5, and BOB's 12.58 is 2.5
  // steps and a little more, which rounds up to 3. EVE and FAY both round to no block, and the
  // second of two equal bars ends in 0xB2 instead of 0xDB.
  EXPECT_EQ(board.files.contents("graph/dndat1"),
            "R  1. NDEE                 @POS:21@F[B   15.6 KB" + frame + "50.31F]@POS:60@G" +
                blocks(10) + "G\xDB\r\n"
            "R  2. NCAL                 @POS:21@F[B    7.8 KB" + frame + "25.16F]@POS:60@G" +
                blocks(5) + "G\xDB\r\n"
            "R  3. NBOB                 @POS:21@F[B    3.9 KB" + frame + "12.58F]@POS:60@G" +
                blocks(3) + "G\xDB\r\n"
            "R  4. NANN                 @POS:21@F[B    2.9 KBF] @POS:32@F[C         2F] F[P"
            " 9.43F]@POS:60@G" + blocks(2) + "G\xDB\r\n"
            "R  5. NEVE                 @POS:21@F[B     500 B" + frame + " 1.57F]@POS:60@G\xDB\r\n"
            "R  6. NFAY                 @POS:21@F[B     300 B" + frame +
                " 0.94F]@POS:60@G\xB2\r\n");
}

TEST(optionsrun, theLastSevenDaysInBytesAreTheTextsRows) {
  optionsboard board;
  EXPECT_EQ(board.run(optionsof({"--days", "7"})), 0);
  // ANN's 1000 and 2000 bytes are the whole total, hence 100.00 percent and the full bar of 20
  // blocks. Without --sizes the figure stays a plain 3000, in the same column width.
  EXPECT_EQ(board.files.contents("graph/dndat1"),
            "R  1. NANN                 @POS:21@F[B      3000F] @POS:32@F[C         2F] "
            "F[P100.00F]@POS:60@G" + blocks(20) + "G\xDB\r\n");
}

}  // namespace
