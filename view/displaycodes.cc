/*
 * Classifies the bytes gathered so far of a possible display code, so that a caller can add one
 * byte at a time and stop at complete or none. The first byte and the dialects switched on choose
 * which patterns are tried; where '@' may open either of two codes, their verdicts are joined.
 * Nothing is kept between calls: the whole prefix is read again each time.
 */
#include "view/displaycodes.h"

namespace {

// A byte '0' to '9', for any char (the C library's isdigit is undefined
// for a negative one, as a byte above 127 is).
bool decimaldigit(char c) { return c >= '0' && c <= '9'; }

codematch matchposition(std::string_view bytes) {
  constexpr std::string_view head = "@POS:";
  if (bytes.size() <= head.size()) return head.starts_with(bytes) ? codematch::partial : codematch::none;
  if (!bytes.starts_with(head)) return codematch::none;
  std::string_view rest = bytes.substr(head.size());
  size_t digits = 0;
  while (digits < rest.size() && decimaldigit(rest[digits])) ++digits;
  // A fourth digit fails at once: "@POS:080@" is complete, "@POS:0080" is none.
  if (digits > 3) return codematch::none;
  if (digits == rest.size()) return codematch::partial;
  return digits > 0 && rest[digits] == '@' && digits + 1 == rest.size() ? codematch::complete
                                                                        : codematch::none;
}

codematch matchxcode(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[1] != 'X') return codematch::none;
  for (size_t i = 2; i < bytes.size(); ++i) {
    if (i > 3 || hexdigit(bytes[i]) < 0) return codematch::none;
  }
  return bytes.size() == 4 ? codematch::complete : codematch::partial;
}

codematch matchpipe(std::string_view bytes) {
  for (size_t i = 1; i < bytes.size(); ++i) {
    if (i > 2 || !decimaldigit(bytes[i])) return codematch::none;
  }
  if (bytes.size() < 3) return codematch::partial;
  // The range can be checked only with both digits there: "|2" is partial, "|23" complete and
  // "|24" none.
  return (bytes[1] - '0') * 10 + (bytes[2] - '0') <= 23 ? codematch::complete : codematch::none;
}

// A lone '@' is partial for both patterns; a second byte of 'P' or 'X' leaves one of them.
codematch either(codematch a, codematch b) {
  if (a == codematch::complete || b == codematch::complete) return codematch::complete;
  if (a == codematch::partial || b == codematch::partial) return codematch::partial;
  return codematch::none;
}

}  // namespace

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

codematch matchcode(std::string_view bytes, const dialects& codes) {
  if (bytes.empty()) return codematch::none;
  if (bytes[0] == '|') return codes.pipecodes ? matchpipe(bytes) : codematch::none;
  if (bytes[0] != '@') return codematch::none;
  return either(matchposition(bytes), codes.xcodes ? matchxcode(bytes) : codematch::none);
}
