#pragma once
// The console on a terminal: text goes to the terminal device itself (never
// to stdout) with ANSI/VT control sequences. Colours change the foreground
// only. The line counter is redrawn in place at the cell just after the
// progress header's "[" wherever that cell lands (a row that wraps, the
// bottom row after scrolling, text left earlier on the row).
//
// Why the cursor is both asked once and tracked: only the terminal knows
// where the run's first row began (a shell prompt or earlier output may
// stand before it), so the counter's cell is found once with a cursor
// query; asking again on every refresh would cost a round trip to the
// terminal per line and could swallow what the user types. From then on the
// console follows its own output, and reaches the cell by moves relative to
// the cursor, which scrolling does not upset. A terminal that gives no
// answer is tracked from the start of a row. Counter refreshes are coalesced
// to at most about 20 a second; the latest value is drawn before any other
// output and at the end.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

struct ttyconsole : console {
  /// Drives the terminal open for writing on fd, which the console owns and
  /// closes; columns is the terminal's width, 0 to ask the terminal.
  explicit ttyconsole(int fd, int columns = 0);
  ~ttyconsole() override;
  ttyconsole(const ttyconsole&) = delete;
  ttyconsole& operator=(const ttyconsole&) = delete;

  void setcolour(int colour) override;
  void write(std::string_view text) override;
  void markcounter() override;
  /// As console::showcounter, except that later text continues after the
  /// far end of the progress row (the number or the closing bracket, which
  /// ever reaches further), so a row that wraps keeps its bracket.
  void showcounter(std::uint64_t value) override;
  void errorrow(std::string_view text) override;
  void finish() override;

 private:
  int fd;
  int width;               // columns of the terminal
  bool fixedwidth;         // width given by the caller, not asked
  std::string out;         // bytes not yet written to the terminal
  int wantedsgr = 39;      // foreground of later text, as an SGR number
  int shownsgr = 39;       // the foreground the terminal has now
  bool restoreset = false; // a signal would restore the default colour
  bool finished = false;

  // Where the cursor is, as far as this console's own output tells: the
  // column (from 1), and whether the last write filled the last column so
  // that the next character goes to the start of the next row.
  int column = 1;
  bool pending = false;

  // The progress row from the counter cell on: its characters and their
  // colours, kept so a refresh can redraw it whole and leave the cursor at
  // its far end. Open from markcounter until a CR or LF ends the row.
  bool counting = false;
  int cellcolumn = 1;
  bool cellunsure = false;  // the query could not tell the last column from the next row
  std::string line;
  std::string linesgr;  // one SGR number per character, as a byte

  std::uint64_t countervalue = 0;
  int countersgr = 97;
  bool counterdirty = false;
  std::uint32_t countdown = 1;  // calls to showcounter before the clock is read
  std::uint32_t stride = 1;
  std::int64_t lastcheck = 0;  // monotonic nanoseconds
  std::int64_t lastdraw = 0;

  void put(char c, int sgr);
  void usesgr(int sgr);
  void placeat(size_t offset);
  void drawcounter();
  void resolvecell();
  void flush();
};

/// True when TERM names a terminal that takes control sequences: set, not
/// empty and not "dumb".
bool termtakescontrols(const char* term);

/// The SGR foreground number of a DOS text-palette colour (0 to 15); 39 for
/// any other value.
int sgrofcolour(int colour);
