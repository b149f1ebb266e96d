// A file of arbitrary bytes, under an arbitrary name, written as boardview's
// web page: the page is valid UTF-8 from end to end, its title holds no
// markup and no control, its rows hold nothing but text and whole,
// unnested spans, there is one row per screen row, and the text of each
// row is the plain screen's row (the page also shows the blanks on a
// colour at a row's end, which plain text leaves out).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "view/display.h"
#include "view/screentext.h"
#include "view/webpage.h"

namespace {

// Whether text is well-formed UTF-8 (no overlong form, no surrogate).
bool validutf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                    : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return false;
    unsigned value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      unsigned char next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      value = value << 6 | (next & 0x3F);
    }
    static constexpr unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

std::string unescaped(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    if (text[at] != '&') {
      out += text[at++];
      continue;
    }
    size_t end = text.find(';', at);
    fuzzcheck(end != std::string_view::npos, "an entity is ended");
    std::string_view entity = text.substr(at, end + 1 - at);
    if (entity == "&amp;") out += '&';
    else if (entity == "&lt;") out += '<';
    else if (entity == "&gt;") out += '>';
    else if (entity == "&quot;") out += '"';
    else fuzzfail("only the four entities");
    at = end + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string name = input.ConsumeRandomLengthString(64);
  dialects codes;
  codes.xcodes = input.ConsumeBool();
  codes.pipecodes = input.ConsumeBool();
  std::string bytes = input.ConsumeRemainingBytesAsString();

  display shown;
  shown.codes = codes;
  showbytes(shown, bytes);
  endbytes(shown);
  std::string page = webpage(shown.grid, name);

  fuzzcheck(validutf8(page), "the page is UTF-8");
  fuzzcheck(page.starts_with("<!DOCTYPE html>\n"), "the page starts as HTML5");
  fuzzcheck(page.ends_with("</pre>\n</body>\n</html>\n"), "the page ends with its rows");
  size_t titlefrom = page.find("<title>") + 7;
  size_t titleto = page.find("</title>");
  fuzzcheck(titleto != std::string::npos && titleto >= titlefrom, "one title");
  for (size_t at = titlefrom; at < titleto; ++at) {
    unsigned char c = static_cast<unsigned char>(page[at]);
    fuzzcheck(c != '<' && c != '>' && c != '"' && c >= 32 && c != 127, "the title is text without markup");
  }
  size_t rowsfrom = page.find("<pre>\n") + 6;
  size_t rowsto = page.rfind("</pre>");
  std::string_view rows = std::string_view(page).substr(rowsfrom, rowsto - rowsfrom);

  // The rows' markup: only <span class="...">, <span> and </span>, never nested.
  std::string text;
  bool inspan = false;
  for (size_t at = 0; at < rows.size();) {
    if (rows[at] != '<') {
      fuzzcheck(rows[at] != '>' && rows[at] != '"', "no markup character as text");
      text += rows[at++];
      continue;
    }
    size_t end = rows.find('>', at);
    fuzzcheck(end != std::string_view::npos, "a tag is ended");
    std::string_view tag = rows.substr(at, end + 1 - at);
    if (tag == "</span>") {
      fuzzcheck(inspan, "a span is closed once opened");
      inspan = false;
    } else {
      fuzzcheck(tag == "<span>" || (tag.starts_with("<span class=\"") && tag.ends_with("\">")), "only spans");
      fuzzcheck(!inspan, "spans are not nested");
      inspan = true;
    }
    at = end + 1;
  }
  fuzzcheck(!inspan, "every span is closed");

  std::vector<std::string> pagerows;
  std::string decoded = unescaped(text);
  if (!shown.grid.rows.empty()) {
    size_t from = 0;
    for (size_t lf; (lf = decoded.find('\n', from)) != std::string::npos; from = lf + 1) {
      pagerows.push_back(decoded.substr(from, lf - from));
    }
    pagerows.push_back(decoded.substr(from));
  } else {
    fuzzcheck(decoded.empty(), "no rows, no text");
  }
  fuzzcheck(pagerows.size() == shown.grid.rows.size(), "one page row per screen row");
  std::string plain;
  for (std::string& row : pagerows) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    plain += row + '\n';
  }
  fuzzcheck(plain == screentext(shown.grid, false), "the page's text is the plain screen's");
  return 0;
}
