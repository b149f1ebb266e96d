/*
 * Runs a table of command lines through parseoptions and then readsysopsoptions, and checks which
 * levels are taken, refused or filled in. Parsing must succeed in every case, so a refusal can
 * come only from readsysopsoptions. The package named by the first argument picks the format, and
 * with it the default level and the highest one taken.
 */
#include "run/sysopsoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The level each package's sysops have by default, and the range a given
// one must lie in: the truth table at each end.
TEST(readsysopsoptions, takesThePackagesSysopLevelOrOneInItsRange) {
  struct levelcase {
    std::vector<std::string> arguments;
    bool takes;
    // Filler in the refused cases: the loop moves on before it is compared.
    int level;
  };
  // For mystic 007 is read as 7, while 0255 is refused although 255 itself is a level it has.
  const levelcase cases[] = {
      {{"synchronet", "--sysops", "data"}, true, 90},
      {{"mystic", "--sysops", "data"}, true, 255},
      {{"wwiv", "--sysops", "data"}, true, 255},
      {{"synchronet", "--sysops", "data", "--level", "0"}, true, 0},
      {{"synchronet", "--sysops", "data", "--level", "99"}, true, 99},
      {{"synchronet", "--sysops", "data", "--level", "100"}, false, 0},
      {{"wwiv", "--sysops", "data", "--level", "150"}, true, 150},
      {{"wwiv", "--sysops", "data", "--level", "255"}, true, 255},
      {{"wwiv", "--sysops", "data", "--level", "256"}, false, 0},
      {{"mystic", "--sysops", "data", "--level", "007"}, true, 7},
      {{"mystic", "--sysops", "data", "--level", "0255"}, false, 0},
      {{"mystic", "--sysops", "data", "--level", "+9"}, false, 0},
      {{"mystic", "--sysops", "data", "--level", "9 "}, false, 0},
  };
  constexpr knownoption known[] = {
      {"--sysops", "", true}, {"--level", "", true}, {"--also", "", true}, {"--since", "", true}};
  for (const levelcase& c : cases) {
    std::string where;
    for (const std::string& argument : c.arguments) where += argument + " ";
    givenarguments given;
    std::string error;
    ASSERT_TRUE(parseoptions(c.arguments, known, given, error)) << where;
    sysopsettings settings;
    // The dereference needs every case to name a package that formatnamed knows.
    logformat format = *formatnamed(c.arguments[0]);
    EXPECT_EQ(readsysopsoptions(given, format, settings, error), c.takes) << where;
    if (!c.takes) continue;
    EXPECT_EQ(settings.level, c.level) << where;
    EXPECT_EQ(settings.format, format) << where;
    EXPECT_EQ(settings.userbase, "data") << where;
    EXPECT_FALSE(settings.also) << where;
  }
}

}  // namespace
