/*
 * Runs the command-line reader in its two stages: parseoptions checks the words against a table of
 * known options and sorts them into options and operands, then takeoptions hands the options to
 * their handlers. The parsing cases go through a helper that flattens either outcome, result or
 * error, into one string, so a case is just words and expected text. The dispatch cases use
 * handlers that append to a shared string, which makes their order visible.
 */
#include "text/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The last field says whether the option takes a value: "--days", "7" is one option, while
// "--all", "node" leaves node an operand.
const knownoption known[] = {
    {"--help", "-h", false},
    {"--version", "", false},
    {"--days", "", true},
    {"--all", "", false},
};

// The options as "name=value" words and the operands, in order, or the error.
std::string parsed(const std::vector<std::string>& arguments, optionrules rules = {}) {
  givenarguments given;
  std::string error;
  if (!parseoptions(arguments, known, given, error, rules)) return "error: " + error;
  std::string text;
  // Options are written before operands, so their order relative to each other is lost: "3",
  // "--all", "node" gives "--all= [3] [node] ".
  for (const givenoption& option : given.options)
    text += std::string(option.name) + "=" + option.value + " ";
  for (const std::string& operand : given.operands) text += "[" + operand + "] ";
  return text;
}

struct optioncase {
  std::vector<std::string> arguments;
  std::string expected;
};

TEST(parseoptions, readsEveryFormOfTheTable) {
  // A word after --days is its value even when it starts with a dash, as -3 does. Repeats are
  // caught across spellings, so -h followed by --help is refused under the long name.
  const optioncase cases[] = {
      {{}, ""},
      {{"-h"}, "--help= "},
      {{"--help"}, "--help= "},
      {{"--days", "7"}, "--days=7 "},
      {{"--days=7"}, "--days=7 "},
      {{"--days="}, "--days= "},
      {{"--days", "-3"}, "--days=-3 "},
      {{"3", "--all", "node"}, "--all= [3] [node] "},
      {{"--", "--all", "-x"}, "[--all] [-x] "},
      {{"-"}, "[-] "},
      {{""}, "[] "},
      {{"--days"}, "error: --days needs a value"},
      {{"--x"}, "error: unknown option --x"},
      {{"-x"}, "error: unknown option -x"},
      {{"--all=1"}, "error: --all takes no value"},
      {{"--all", "--all"}, "error: --all is given more than once"},
      {{"-h", "--help"}, "error: --help is given more than once"},
      {{"--days", "1", "--days=2"}, "error: --days is given more than once"},
      {{"--dayss", "1"}, "error: unknown option --dayss"},
  };
  for (const optioncase& c : cases) {
    std::string joined;
    for (const std::string& argument : c.arguments) joined += "'" + argument + "' ";
    EXPECT_EQ(parsed(c.arguments), c.expected) << joined;
  }
}

TEST(parseoptions, aLoneDashIsAnOptionWhereTheProgramSaysSo) {
  // The default rules make the same word an operand, "[-] ".
  EXPECT_EQ(parsed({"-"}, optionrules{false}), "error: unknown option -");
}

TEST(parseoptions, findsWhatWasGiven) {
  givenarguments given;
  std::string error;
  const std::vector<std::string> arguments{"--days", "30"};
  ASSERT_TRUE(parseoptions(arguments, known, given, error));
  ASSERT_TRUE(given.has("--days"));
  EXPECT_EQ(given.find("--days")->value, "30");
  EXPECT_FALSE(given.has("--all"));
}

TEST(argumentlist, takesTheArgumentsAfterTheProgramName) {
  const char* argv[] = {"dlboard", "--all", "7", nullptr};
  EXPECT_EQ(argumentlist(3, argv), (std::vector<std::string>{"--all", "7"}));
}

// A program's settings for the loop's test: the options taken, in order.
struct takensettings {
  std::string taken;
};

bool takedays(takensettings& into, const std::string& value, std::string& error) {
  // Refusing before the append keeps the failed option out of taken.
  if (value == "0") {
    error = "--days takes no 0";
    return false;
  }
  into.taken += "days " + value + ", ";
  return true;
}

bool takeall(takensettings& into, const std::string&, std::string&) {
  into.taken += "all, ";
  return true;
}

// The parser's table is derived from this one through knownoptions, so an option added here is
// both recognised and dispatched.
const optionuse<takensettings> uses[] = {
    {{"--days", "", true}, takedays},
    {{"--all", "", false}, takeall},
};

TEST(takeoptions, handsEachOptionToItsUseInTheOrderGiven) {
  // The operand x reaches no handler. After a refusal the rest is not run: "--days", "0", "--all"
  // leaves taken empty.
  const optioncase cases[] = {
      {{}, ""},
      {{"--all", "--days", "7"}, "all, days 7, "},
      {{"--days=7", "x", "--all"}, "days 7, all, "},
      {{"--all", "--days", "0"}, "error: --days takes no 0 after all, "},
      {{"--days", "0", "--all"}, "error: --days takes no 0 after "},
  };
  for (const optioncase& c : cases) {
    givenarguments given;
    std::string error;
    ASSERT_TRUE(parseoptions(c.arguments, knownoptions<takensettings>(uses), given, error));
    takensettings settings;
    // The condition is evaluated before either branch, so settings and error are read only after
    // takeoptions has filled them.
    std::string taken = takeoptions(given, uses, settings, error)
                            ? settings.taken
                            : "error: " + error + " after " + settings.taken;
    EXPECT_EQ(taken, c.expected) << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace
