/*
 * Checks the wording of the warning given when a file's owner, group or both could not be kept.
 * The two flags choose the subject, and the form chooses between a full row naming the kind of
 * file and a shorter text that starts with the file's name. The reason ends both forms unchanged.
 */
#include "text/ownershipwarning.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ownershipwarning, saysWhatWasLostOfWhichFileAndWhy) {
  struct warningcase {
    bool owner;
    bool group;
    warningform form;
    std::string warning;
  } cases[] = {
      {true, false, warningform::row,
       "Warning: owner of bulletin file not kept: \"graph/dndat1\": Operation not permitted"},
      {false, true, warningform::row,
       "Warning: group of bulletin file not kept: \"graph/dndat1\": Operation not permitted"},
      {true, true, warningform::row,
       "Warning: owner and group of bulletin file not kept: \"graph/dndat1\": Operation not "
       "permitted"},
      {true, false, warningform::aftername,
       "graph/dndat1: owner not kept: Operation not permitted"},
      {false, true, warningform::aftername,
       "graph/dndat1: group not kept: Operation not permitted"},
      {true, true, warningform::aftername,
       "graph/dndat1: owner and group not kept: Operation not permitted"},
  };
  for (const warningcase& c : cases) {
    const ownershiplost lost{c.owner, c.group, "Operation not permitted"};
    // The kind of file is passed for both forms, but only the row form shows it.
    EXPECT_EQ(ownershipwarning(lost, "bulletin file", "graph/dndat1", c.form), c.warning);
  }
}

// The name is escaped as every message escapes it, quoted on a row of its own.
TEST(ownershipwarning, escapesTheName) {
  const ownershiplost lost{true, false, "Operation not permitted"};
  // With no form given the result is a row. The escape byte becomes the four visible characters
  // \x1b, and the rest of the name stays as it is.
  EXPECT_EQ(ownershipwarning(lost, "json file", "web/\x1b[2J.json"),
            "Warning: owner of json file not kept: \"web/\\x1b[2J.json\": Operation not permitted");
  // The tab is escaped here too, though this form puts no quotes around the name.
  EXPECT_EQ(ownershipwarning(lost, "", "page\t.html", warningform::aftername),
            "page\\x09.html: owner not kept: Operation not permitted");
}

}  // namespace
