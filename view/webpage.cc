#include "view/webpage.h"

#include "text/cp437.h"
#include "text/escape.h"
#include "text/quotepath.h"

namespace {

// The VGA palette, as the PNG draws it, by DOS colour number.
constexpr std::string_view palette[16] = {
    "#000", "#00a", "#0a0", "#0aa", "#a00", "#a0a", "#a50", "#aaa",
    "#555", "#55f", "#5f5", "#5ff", "#f55", "#f5f", "#ff5", "#fff",
};

// The blocks that block art is drawn with are also painted as the cell's
// background in the foreground colour (full, or the half the glyph fills),
// so rows and columns of them meet without the seams a font leaves.
enum class blockkind { none, full, upper, lower, left, right };

blockkind kindof(unsigned char byte) {
  switch (byte) {
    case 0xDB: return blockkind::full;
    case 0xDF: return blockkind::upper;
    case 0xDC: return blockkind::lower;
    case 0xDD: return blockkind::left;
    case 0xDE: return blockkind::right;
    default: return blockkind::none;
  }
}

constexpr std::string_view kindclass[] = {"", "xf", "xt", "xb", "xl", "xr"};

// The cell grid is a grid in any monospace font: the row height is fixed in
// pixels and every colour run is an inline block of exactly that height,
// so backgrounds fill their rows; 80ch is 80 cells of the first font.
constexpr std::string_view head =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>";

constexpr std::string_view style =
    "</title>\n"
    "<style>\n"
    "html{background:#000}\n"
    "body{margin:0;padding:8px}\n"
    "pre{margin:0;width:80ch;font:16px/19px \"DejaVu Sans Mono\",Consolas,\"Lucida Console\","
    "\"Liberation Mono\",monospace;letter-spacing:0;font-kerning:none;font-variant-ligatures:none;"
    "white-space:pre;color:#aaa;background:#000}\n"
    "pre span{display:inline-block;height:19px;vertical-align:top}\n";

constexpr std::string_view blockstyle =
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
    // The parser drops a line feed right after <pre>, so a first row that is
    // empty still counts.
    "<pre>\n";

constexpr std::string_view tail = "</pre>\n</body>\n</html>\n";

void appendescaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

// The name as messages show it, and also every byte of it that is not part
// of UTF-8 text (or is a C1 control) as \xNN, so the page stays UTF-8.
std::string shownname(std::string_view name) { return escapenonutf8(escapepath(name)); }

bool blank(const cell& c) { return c.byte == ' ' || c.byte == 0; }

// What one span of a row shares: the colours and the kind of block.
struct runlook {
  int foreground = 7;
  int background = 0;
  blockkind kind = blockkind::none;
  bool operator==(const runlook&) const = default;
};

void openspan(std::string& out, const runlook& look) {
  out += "<span class=\"";
  const char* separator = "";
  if (look.foreground != 7) {
    out += "f";
    out += std::to_string(look.foreground);
    separator = " ";
  }
  if (look.background != 0) {
    out += separator;
    out += "b";
    out += std::to_string(look.background);
    separator = " ";
  }
  if (look.kind != blockkind::none) {
    out += separator;
    out += kindclass[static_cast<int>(look.kind)];
  }
  out += "\">";
}

// One class a colour: ".f12{color:#f55}".
void appendcolourclass(std::string& out, char prefix, int colour, std::string_view property) {
  out += '.';
  out += prefix;
  out += std::to_string(colour);
  out += '{';
  out += property;
  out += ':';
  out += palette[colour];
  out += "}\n";
}

bool plainlook(const runlook& look) { return look == runlook{}; }

void appendrow(std::string& out, const screenrow& row, bool last) {
  size_t length = row.size();
  while (length > 0 && blankonblack(row[length - 1])) --length;
  runlook current;
  for (size_t i = 0; i < length; ++i) {
    const cell& c = row[i];
    runlook look{c.foreground, c.background, kindof(c.byte)};
    // A blank shows no foreground: it joins the run it stands in.
    if (blank(c)) look.foreground = current.kind == blockkind::none ? current.foreground : 7;
    if (i == 0 || look != current) {
      if (i > 0 && !plainlook(current)) out += "</span>";
      if (!plainlook(look)) openspan(out, look);
      current = look;
    }
    std::string_view glyph = glyphutf8(c.byte);
    appendescaped(out, glyph);
  }
  if (length > 0 && !plainlook(current)) out += "</span>";
  // A last row with nothing in it still takes its height: a line feed at
  // the end of the <pre> would make no row.
  if (length == 0 && last) out += "<span></span>";
}

}  // namespace

std::string webpage(const screen& grid, std::string_view name) {
  std::string page(head);
  appendescaped(page, shownname(name));
  page += style;
  // Light grey on black is the <pre>'s own.
  for (int colour = 0; colour < 16; ++colour) {
    if (colour != 7) appendcolourclass(page, 'f', colour, "color");
  }
  for (int colour = 1; colour < 8; ++colour) appendcolourclass(page, 'b', colour, "background-color");
  page += blockstyle;
  for (size_t r = 0; r < grid.rows.size(); ++r) {
    if (r > 0) page += '\n';
    appendrow(page, grid.rows[r], r + 1 == grid.rows.size());
  }
  page += tail;
  return page;
}
