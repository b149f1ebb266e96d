/*
 * Turns bytes into a screen, has webpage write that screen as HTML, and compares text cut from the
 * resulting string. Row tests look only at what stands inside the pre element and the title test
 * only at the title, while one test pins the whole page. A change to the style sheet therefore
 * fails that one test and leaves the others alone.
 */
#include "view/webpage.h"

#include <gtest/gtest.h>

#include <string>

#include "view/display.h"
#include "view/screencases.h"

namespace {

// endbytes must follow the last byte, as a display is finished only then. The grid is returned by
// value, so it outlives the display local to this call.
screen shownscreen(std::string_view bytes) {
  display shown;
  showbytes(shown, bytes);
  endbytes(shown);
  return shown.grid;
}

// The rows of a page: what stands between "<pre>\n" and "</pre>".
std::string pagerows(const std::string& page) {
  size_t from = page.find("<pre>\n");
  size_t to = page.rfind("</pre>");
  // The sentence returned here matches no expected rows, so a page without the element fails its
  // case with a readable message instead of an exception from substr.
  if (from == std::string::npos || to == std::string::npos || to < from) return "no <pre> in the page";
  // 6 is the length of the opening tag with its line feed. That line feed belongs to the markup,
  // so an empty first row shows as a second one.
  return page.substr(from + 6, to - from - 6);
}

TEST(webpage, theScreensOfTheTerminalView) {
  for (const screencase& c : screencases) {
    EXPECT_EQ(pagerows(webpage(shownscreen(c.input), "x")), c.page) << c.what;
  }
}

TEST(webpage, rowsAsTheScreenModelHasThem) {
  // Exactly one full row: two more characters wrap onto the next row, while a CR LF right after it
  // adds no empty row.
  const std::string eighty(80, 'x');
  struct pagecase {
    const char* what;
    std::string input;
    // Rows are separated by LF, with none after the last. In the cursor case "abc" leaves the
    // cursor in column 3 (from 0), two left and "z" make it 2, two down and five right make it 7,
    // so "q" follows two line feeds and seven blanks.
    std::string rows;
  } cases[] = {
      {"text is HTML-escaped", "<a href=\"x\">&amp;</a>",
       "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"},
      {"an empty first row stays (the line feed after <pre> is the parser's)", "\r\nb", "\nb"},
      {"an empty last row keeps its height", "a\r\n\x1b[K", "a\n<span></span>"},
      {"a long row wraps after 80 cells", eighty + "yz", eighty + "\nyz"},
      {"a full row ended by CR LF leaves no empty row", eighty + "\r\nb", eighty + "\nb"},
      {"cursor moves land where the screen has them", "abc\x1b[2Dz\x1b[2B\x1b[5Cq",
       "azc\n\n       q"},
      {"half blocks and blocks are painted; shades are not",
       "@X1C\xDF\xDC\xDD\xDE\xDB\xDB\xB0",
       "<span class=\"f12 b1 xt\">▀</span><span class=\"f12 b1 xb\">▄</span>"
       "<span class=\"f12 b1 xl\">▌</span><span class=\"f12 b1 xr\">▐</span>"
       "<span class=\"f12 b1 xf\">██</span><span class=\"f12 b1\">░</span>"},
      {"a blank after a block starts a run of its own", "|12\xDB  x",
       "<span class=\"f12 xf\">█</span>  <span class=\"f12\">x</span>"},
      {"0xFF is a no-break space; controls are their glyphs", "\xFF\x0E\x1B[31m\x18",
       "\u00a0♫<span class=\"f4\">↑</span>"},
  };
  for (const pagecase& c : cases) {
    EXPECT_EQ(pagerows(webpage(shownscreen(c.input), "x")), c.rows) << c.what;
  }
}

TEST(webpage, theWholePage) {
  // The sheet has no rule for f7 or b0, as pre itself sets #aaa on #000. xl and xr need the 1ch
  // background size because their gradient runs sideways: without it a run of several half blocks
  // would be painted as one wide half.
  const std::string expected =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>graph/dndat1</title>\n"
      "<style>\n"
      "html{background:#000}\n"
      "body{margin:0;padding:8px}\n"
      "pre{margin:0;width:80ch;font:16px/19px \"DejaVu Sans Mono\",Consolas,\"Lucida Console\","
      "\"Liberation Mono\",monospace;letter-spacing:0;font-kerning:none;font-variant-ligatures:none;"
      "white-space:pre;color:#aaa;background:#000}\n"
      "pre span{display:inline-block;height:19px;vertical-align:top}\n"
      ".f0{color:#000}\n.f1{color:#00a}\n.f2{color:#0a0}\n.f3{color:#0aa}\n"
      ".f4{color:#a00}\n.f5{color:#a0a}\n.f6{color:#a50}\n"
      ".f8{color:#555}\n.f9{color:#55f}\n.f10{color:#5f5}\n.f11{color:#5ff}\n"
      ".f12{color:#f55}\n.f13{color:#f5f}\n.f14{color:#ff5}\n.f15{color:#fff}\n"
      ".b1{background-color:#00a}\n.b2{background-color:#0a0}\n.b3{background-color:#0aa}\n"
      ".b4{background-color:#a00}\n.b5{background-color:#a0a}\n.b6{background-color:#a50}\n"
      ".b7{background-color:#aaa}\n"
      ".xf{background-image:linear-gradient(currentColor,currentColor)}\n"
      ".xt{background-image:linear-gradient(currentColor 50%,transparent 50%)}\n"
      ".xb{background-image:linear-gradient(transparent 50%,currentColor 50%)}\n"
      ".xl{background-image:linear-gradient(90deg,currentColor 50%,transparent 50%);"
      "background-size:1ch 100%}\n"
      ".xr{background-image:linear-gradient(90deg,transparent 50%,currentColor 50%);"
      "background-size:1ch 100%}\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<pre>\n"
      "  <span class=\"f15\">1. </span><span class=\"f11\">Ann</span>\n"
      "<span class=\"f12 xf\">██</span></pre>\n"
      "</body>\n"
      "</html>\n";
  // The digits after @X are background, then foreground: 0F gives f15 and 0B gives f11. The two
  // leading blanks stand outside the span, the blank after "1." inside it, and the final CR LF
  // adds no row.
  EXPECT_EQ(webpage(shownscreen("@X0F  1. @X0BAnn\r\n@X0C\xDB\xDB\r\n"), "graph/dndat1"), expected);
}

// The title is the file's name as a message shows it, kept UTF-8, then
// HTML-escaped.
TEST(webpage, theTitleIsTheNameEscaped) {
  // A double quote becomes \x22 before the HTML step, so no entity for it is expected. The literal
  // split before "c1" keeps those characters out of the hex escape.
  struct titlecase {
    std::string name;
    std::string title;
  } cases[] = {
      {"graph/dndat1", "graph/dndat1"},
      {"<b>&\"x\".txt", "&lt;b&gt;&amp;\\x22x\\x22.txt"},
      {"a\x1b[31mb\x7f", "a\\x1b[31mb\\x7f"},
#ifdef _WIN32
      {"C:\\BBS\\GRAPH\\DNDAT1", "C:\\BBS\\GRAPH\\DNDAT1"},  // the separator stays
#else
      {"C:\\BBS\\GRAPH\\DNDAT1", "C:\\x5cBBS\\x5cGRAPH\\x5cDNDAT1"},
#endif
      {"Ümlaut", "Ümlaut"},
      {"\x81x\xC3", "\\x81x\\xc3"},
      {"\xC2\x9B" "c1", "\\xc2\\x9bc1"},
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"\xC0\xAF", "\\xc0\\xaf"},
  };
  for (const titlecase& c : cases) {
    std::string page = webpage(screen{}, c.name);
    // 7 is the length of the opening title tag. A '<' in the name is escaped, so the first closing
    // tag found is the page's own.
    size_t from = page.find("<title>") + 7;
    EXPECT_EQ(page.substr(from, page.find("</title>") - from), c.title) << c.name;
  }
}

// A binary file fills the rows kept and no more, and every byte of it is
// written as valid UTF-8 text with no markup of its own.
TEST(webpage, aBinaryFileIsRowsOfGlyphs) {
  std::string binary;
  for (unsigned i = 0; i < 300000; ++i) {
    // 251 is prime and does not divide 7919, so each 251 bytes in a row hold every value from 1 to
    // 251 once, ESC, CR and LF included. The largest product, about 2.38 billion, still fits 32
    // unsigned bits.
    char c = static_cast<char>((i * 7919u) % 251 + 1);
    binary += c == 0x1A ? 'z' : c;  // a Ctrl-Z would end the file
  }
  display shown;
  showbytes(shown, binary);
  endbytes(shown);
  std::string rows = pagerows(webpage(shown.grid, "binary"));
  // Starts at 1 because n rows have n - 1 line feeds between them.
  size_t lines = 1;
  for (char c : rows) lines += c == '\n';
  EXPECT_EQ(lines, shown.grid.rows.size());
  EXPECT_LE(shown.grid.rows.size(), static_cast<size_t>(screenrowlimit));
  std::string text;
  for (size_t at = 0; at < rows.size();) {
    // A '<' of the file itself is written escaped, so one found here must open a span tag of the
    // page; anything else fails the test.
    if (rows[at] == '<') {
      size_t end = rows.find('>', at);
      ASSERT_NE(end, std::string::npos);
      std::string tag = rows.substr(at, end + 1 - at);
      ASSERT_TRUE(tag == "</span>" || tag == "<span>" || tag.starts_with("<span class=\""))
          << tag;
      at = end + 1;
    } else {
      text += rows[at++];
    }
  }
  // text now holds what stood outside the tags, entities still escaped, so a bare '>' or quote
  // would be a byte written without escaping.
  EXPECT_EQ(text.find('>'), std::string::npos);
  EXPECT_EQ(text.find('"'), std::string::npos);
}

}  // namespace
