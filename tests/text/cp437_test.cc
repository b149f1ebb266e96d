#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(glyphutf8, theGlyphsOfADosScreen) {
  struct row {
    unsigned char byte;
    const char* glyph;
  } table[] = {
      {0x00, " "}, {0x01, "☺"}, {0x0A, "◙"}, {0x1A, "→"},  {0x1B, "←"},      {0x20, " "},
      {'A', "A"},  {0x7F, "⌂"}, {0x80, "Ç"}, {0x9B, "¢"},  {0xB0, "░"},      {0xB1, "▒"},
      {0xB2, "▓"}, {0xC9, "╔"}, {0xDB, "█"}, {0xE1, "ß"},  {0xE6, "µ"},      {0xF9, "∙"},
      {0xFA, "·"}, {0xFE, "■"}, {0xFF, "\u00a0"},
  };
  for (const row& r : table) EXPECT_EQ(glyphutf8(r.byte), r.glyph) << int(r.byte);
}

// A slip in the table would show as a glyph standing twice; only NUL and the
// blank share one.
TEST(glyphutf8, everyByteHasAGlyphOfItsOwn) {
  std::set<std::string> seen;
  for (int byte = 1; byte < 256; ++byte) {
    std::string glyph(glyphutf8(static_cast<unsigned char>(byte)));
    EXPECT_FALSE(glyph.empty()) << byte;
    EXPECT_TRUE(seen.insert(glyph).second) << byte << " repeats " << glyph;
  }
}

}  // namespace
