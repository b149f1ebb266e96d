#pragma once
// The display codes a bulletin carries besides ANSI escapes: the BBS's
// "@POS:nn@" (move right to column nn), and the two colour-code dialects
// that style tokens use in practice, PCBoard's "@Xbf" (background and
// foreground as hex digits) and pipe codes "|nn" (00–15 a foreground,
// 16–23 a background). Anything else that starts with '@' or '|' is text.

#include <string_view>

/// The colour-code dialects a file is read with; each is on unless the
/// command line turns it off.
struct dialects {
  bool xcodes = true;
  bool pipecodes = true;
};

enum class codematch { none, partial, complete };

/// How bytes, which begin with '@' or '|', stand as a display code:
/// complete when they are one whole code, partial when they are the start
/// of one and more bytes are needed, none otherwise. The column of
/// "@POS:nn@" has one to three digits; "@POS:" and "@X" are upper case, the
/// hex digits of either case.
codematch matchcode(std::string_view bytes, const dialects& codes);

/// The value of a hex digit, or -1 for any other byte.
int hexdigit(char c);
