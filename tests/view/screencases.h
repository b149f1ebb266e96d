/*
 * Pairs each input with the three texts expected from it; a row added here has to fill in all
 * three, because one left out would count as an empty string.
 */
#pragma once
// The screens every output of boardview is tested with: a file's bytes and
// what the terminal's plain and coloured text and the web page's rows (the
// content of its <pre>) show for them.

#include <string>

struct screencase {
  const char* what;
  std::string input;
  std::string plain;
  std::string colour;
  std::string page;
};

// DOS counts blue as 1 and red as 4, ANSI the other way round, so |01 becomes 34 and |04 becomes
// 31; bright 12 becomes 91. The page keeps the DOS numbers, as in f12 and b1, and puts no span
// around light grey on black. A blank shows no foreground, so "a b" stays one run although its
// blank has colour 11, while a blank on background 1 starts a new run. inline lets several sources
// include the table as one object.
inline const screencase screencases[] = {
    {"an empty screen is no text", "", "", "", ""},
    {"code page 437 as UTF-8", "\xDB\xB2\xB1\xB0 \x80\x9B\xE1\x01\x7F",
     "█▓▒░ Ç¢ß☺⌂\n", "\x1b[37;40m█▓▒░ Ç¢ß☺⌂\x1b[0m\n", "<span class=\"xf\">█</span>▓▒░ Ç¢ß☺⌂"},
    {"blanks on black at a row's end are left out", "ab   \r\n  \r\nc",
     "ab\n\nc\n", "\x1b[37;40mab\x1b[0m\n\n\x1b[37;40mc\x1b[0m\n", "ab\n\nc"},
    {"a NUL shows as a blank", std::string("a\0b", 3), "a b\n", "\x1b[37;40ma b\x1b[0m\n", "a b"},
    {"a colour run starts with its SGR, bright as 90-97", "@X0Fab@X0Cc@X1Ed",
     "abcd\n", "\x1b[97;40mab\x1b[91;40mc\x1b[93;44md\x1b[0m\n",
     "<span class=\"f15\">ab</span><span class=\"f12\">c</span><span class=\"f14 b1\">d</span>"},
    {"DOS colour numbers become ANSI ones", "|01a|02b|03c|04d|05e|06f|07g|08h",
     "abcdefgh\n",
     "\x1b[34;40ma\x1b[32;40mb\x1b[36;40mc\x1b[31;40md\x1b[35;40me\x1b[33;40mf\x1b[37;40mg\x1b[90;40mh"
     "\x1b[0m\n",
     "<span class=\"f1\">a</span><span class=\"f2\">b</span><span class=\"f3\">c</span>"
     "<span class=\"f4\">d</span><span class=\"f5\">e</span><span class=\"f6\">f</span>g"
     "<span class=\"f8\">h</span>"},
    {"a blank changes the colour only for its background", "@X0Ea@X0B @X0Eb@X1B @X0Bc",
     "a b c\n", "\x1b[93;40ma b\x1b[96;44m \x1b[96;40mc\x1b[0m\n",
     "<span class=\"f14\">a b</span><span class=\"f14 b1\"> </span><span class=\"f11\">c</span>"},
    {"blanks on a colour at a row's end stay in colour, not in plain text", "a|20  \r\n",
     "a\n", "\x1b[37;40ma\x1b[37;41m  \x1b[0m\n", "a<span class=\"b4\">  </span>"},
    {"gaps left by @POS are blank", "a@POS:5@b", "a   b\n", "\x1b[37;40ma   b\x1b[0m\n", "a   b"},
};
