/*
 * Writes to a Windows console screen buffer, setting colours as attributes and rewriting a counter
 * at a remembered cell. markcounter records the cell and showcounter keeps the newest value,
 * drawing it at most about every 50 ms. The other output calls draw a waiting value first, so the
 * number is up to date before anything follows it.
 */
#include "platform/console-win32.h"

#include <charconv>
#include <string>
#include <windows.h>

#include "platform/signals.h"
#include "platform/writeall.h"

namespace {

constexpr std::uint64_t drawms = 50;

void writeconsole(HANDLE screen, std::string_view text) {
  while (!text.empty()) {
    DWORD put = 0;
    DWORD want = text.size() > 16384 ? 16384 : static_cast<DWORD>(text.size());
    // A call that writes nothing ends the loop, which would otherwise never finish.
    if (!WriteConsoleA(screen, text.data(), want, &put, nullptr) || put == 0) return;
    text.remove_prefix(put);
  }
}

}  // namespace

// The handle belongs to this object from here on: the destructor closes it.
win32console::win32console(void* screenbuffer) : screen(screenbuffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(screen, &info)) original = info.wAttributes;
  colour = original & 0x0F;
}

win32console::~win32console() {
  if (!finished) finish();
  CloseHandle(screen);
}

void win32console::setcolour(int wanted) {
  if (wanted < 0 || wanted > 15) return;
  // A waiting number is drawn in the colour in force until now, not in the new one.
  drawcounter();
  colour = wanted;
  // Only the foreground changes: an original of 0x1F with wanted 12 gives 0x1C.
  auto attribute = static_cast<unsigned short>((original & 0xF0) | wanted);
  // Registered before the colour changes, so a Ctrl-C at any point after
  // finds it.
  setsignalrestore({.screen = screen, .attribute = original});
  SetConsoleTextAttribute(screen, attribute);
}

void win32console::write(std::string_view text) {
  drawcounter();
  writeconsole(screen, text);
}

void win32console::markcounter() {
  drawcounter();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // Without a cursor position there is no cell, and drawcounter then leaves the screen alone.
  counting = GetConsoleScreenBufferInfo(screen, &info) != 0;
  cellx = info.dwCursorPosition.X;
  celly = info.dwCursorPosition.Y;
}

void win32console::showcounter(std::uint64_t value) {
  countervalue = value;
  counterdirty = true;
  std::uint64_t now = GetTickCount64();
  if (now - lastdraw >= drawms) drawcounter();
}

// The number at the counter cell; the cursor then stands after the number
// or where it stood before (the row's closing "]"), whichever is further.
void win32console::drawcounter() {
  if (!counterdirty || !counting) return;
  counterdirty = false;
  lastdraw = GetTickCount64();
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (!GetConsoleScreenBufferInfo(screen, &before)) return;
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, countervalue).ptr;
  auto count = static_cast<int>(end - digits);
  int width = before.dwSize.X > 0 ? before.dwSize.X : 80;
  SetConsoleCursorPosition(screen, COORD{cellx, celly});
  writeconsole(screen, std::string_view(digits, static_cast<size_t>(count)));
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (!GetConsoleScreenBufferInfo(screen, &after)) return;
  // A number that ran past the bottom row scrolled the buffer: the cell and
  // the row's end moved up with it.
  int expected = celly + (cellx + count) / width;
  // With 80 columns and 25 rows, a three-digit number at column 78 of row 24 gives 24 + 81 / 80 =
  // 25, one past the last row, so cell and row end move up by 1.
  int scrolled = expected > before.dwSize.Y - 1 ? expected - (before.dwSize.Y - 1) : 0;
  celly = static_cast<short>(celly - scrolled);
  COORD rowend{before.dwCursorPosition.X, static_cast<short>(before.dwCursorPosition.Y - scrolled)};
  bool further = after.dwCursorPosition.Y > rowend.Y ||
                 (after.dwCursorPosition.Y == rowend.Y && after.dwCursorPosition.X > rowend.X);
  if (!further) SetConsoleCursorPosition(screen, rowend);
}

void win32console::errorrow(std::string_view text) {
  drawcounter();
  std::string row(text);
  row += '\n';
  writeall(2, row);
}

void win32console::finish() {
  if (finished) return;
  finished = true;
  drawcounter();
  // The colour is put back before the registration is dropped, so a Ctrl-C between the two still
  // finds it.
  SetConsoleTextAttribute(screen, original);
  setsignalrestore({});
}
