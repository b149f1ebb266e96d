#include "run/runoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The bulletin path and the manual as each host's usage names them.
#ifdef _WIN32
#define USAGEGRAPH "graph\\"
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
  if (!parserunoptions(arguments, options, error)) return "error: " + error;
  std::string text;
  if (options.help) text += "help ";
  if (options.version) text += "version ";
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
    for (const std::string& argument : c.arguments) joined += "'" + argument + "' ";
    EXPECT_EQ(described(c.arguments), c.expected) << joined;
  }
}

TEST(parserunoptions, refusesWhatItCannotTake) {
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
  EXPECT_NE(usagetext(uploadvariant).find("  --all          count every line tagged (U), whatever"),
            std::string::npos);
}

}  // namespace
