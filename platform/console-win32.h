#pragma once
// The Win32 console: text goes to the console's screen buffer, colours are
// text attributes (the background found at the start is kept), and the line
// counter's cell is read from the screen buffer when the progress header
// has been written. Counter refreshes are coalesced to at most about 20 a
// second; the latest value is drawn before any other output and at the end.

#include <cstdint>
#include <string_view>

#include "platform/console.h"

struct win32console : console {
  /// Drives the console screen buffer open on screenbuffer, which the
  /// console owns and closes.
  explicit win32console(void* screenbuffer);
  ~win32console() override;
  win32console(const win32console&) = delete;
  win32console& operator=(const win32console&) = delete;

  void setcolour(int colour) override;
  void write(std::string_view text) override;
  void markcounter() override;
  void showcounter(std::uint64_t value) override;
  void errorrow(std::string_view text) override;
  void finish() override;

 private:
  void* screen;
  unsigned short original = 7;  // the attribute found at the start
  int colour = 7;
  bool finished = false;
  bool counting = false;  // a counter cell has been marked
  short cellx = 0, celly = 0;
  std::uint64_t countervalue = 0;
  bool counterdirty = false;
  std::uint64_t lastdraw = 0;  // milliseconds since the system started

  void drawcounter();
};
