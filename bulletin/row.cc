#include "bulletin/row.h"

#include <charconv>
#include <string_view>

#include "bulletin/percent.h"

namespace {

// Tokens are written byte for byte, but as DOS text: LF becomes CR LF.
void appendtext(std::string& out, std::string_view text) {
  for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;) {
    out.append(text.substr(0, lf));
    out.append("\r\n");
    text.remove_prefix(lf + 1);
  }
  out.append(text);
}

// A decimal number right-justified in width columns, wider where needed.
void appendnumber(std::string& out, std::uint64_t value, std::size_t width) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::size_t length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

// Each figure stands in brackets, framestyle before the "[" and after the
// figure, its own style right before it.
void openfigure(std::string& out, const styleline& style, const std::string& figurestyle) {
  appendtext(out, style.framestyle);
  out.push_back('[');
  appendtext(out, figurestyle);
}

void closefigure(std::string& out, const styleline& style, std::string_view after) {
  appendtext(out, style.framestyle);
  out.append(after);
}

}  // namespace

void appendrow(std::string& out, std::uint64_t rank, const userrec& user, const styleline& style,
               float percent, std::uint32_t bar, unsigned char endchar, sizeform sizes) {
  appendtext(out, style.rankstyle);
  appendnumber(out, rank, 3);
  out.append(". ");
  appendtext(out, style.namestyle);
  // The name fills exactly 19 columns, whatever bytes it holds.
  std::string_view name(user.name);
  name = name.substr(0, 19);
  appendtext(out, name);
  out.append(19 - name.size(), ' ');
  out.append(" @POS:21@");
  openfigure(out, style, style.bytesstyle);
  appendfigure(out, user.bytes, sizes);
  closefigure(out, style, "] @POS:32@");
  openfigure(out, style, style.countstyle);
  appendnumber(out, user.count, 10);
  closefigure(out, style, "] ");
  openfigure(out, style, style.pctstyle);
  appendpercent(out, percent);
  closefigure(out, style, "]@POS:60@");
  if (bar != 0) {
    appendtext(out, style.barstyle);
    out.append(bar, static_cast<char>(barchars[0]));
  }
  appendtext(out, style.barstyle);
  out.push_back(static_cast<char>(endchar));
  out.append("\r\n");
}
