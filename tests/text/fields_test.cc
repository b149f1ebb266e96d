/*
 * Checks that nextfield hands out the fields of a text one by one, keeping its place in position
 * and giving an empty view once none is left.
 */
#include "text/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stops at the first empty field, which can only mean the end, because runs of separators are
// skipped and so never yield one in between. Each view is copied into a string of its own.
std::vector<std::string> allfields(std::string_view text, char separator) {
  std::vector<std::string> fields;
  std::size_t position = 0;
  for (std::string_view field; !(field = nextfield(text, position, separator)).empty();) {
    fields.emplace_back(field);
  }
  return fields;
}

TEST(nextfield, runsOfSeparatorsActAsOne) {
  struct fieldcase {
    std::string text;
    std::vector<std::string> fields;
  } const cases[] = {
      {",,(D),,JOHN DOE,,03-15-1994,,1,,GAME.ZIP,,", {"(D)", "JOHN DOE", "03-15-1994", "1", "GAME.ZIP"}},
      {"(D),JOHN DOE,03-15-1994,1,GAME.ZIP", {"(D)", "JOHN DOE", "03-15-1994", "1", "GAME.ZIP"}},
      {" a , b ", {" a ", " b "}},
      {",,,", {}},
      {"", {}},
      {std::string("a\0,b", 4), {std::string("a\0", 2), "b"}},
  };
  for (const fieldcase& c : cases) EXPECT_EQ(allfields(c.text, ','), c.fields) << c.text;
}

TEST(nextfield, askingBeyondTheLastYieldsNone) {
  std::size_t position = 0;
  std::string_view text = "a,b";
  EXPECT_EQ(nextfield(text, position, ','), "a");
  EXPECT_EQ(nextfield(text, position, ','), "b");
  EXPECT_EQ(nextfield(text, position, ','), "");
  EXPECT_EQ(nextfield(text, position, ','), "");
}

}  // namespace
