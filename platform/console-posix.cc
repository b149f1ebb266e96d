#include "platform/console-posix.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/doscolours.h"
#include "platform/signals.h"
#include "platform/writeall.h"

namespace {

constexpr int defaultsgr = 39;
constexpr char restoretext[] = "\x1b[39m";
constexpr int querytimeoutms = 500;
// Refreshes at most this often; the clock is read about every checkns.
constexpr std::int64_t drawns = 50'000'000;
constexpr std::int64_t checkns = 10'000'000;
constexpr std::uint32_t maxstride = 1u << 16;

std::int64_t monotonicns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void appendnumber(std::string& to, std::uint64_t value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  to.append(digits, static_cast<size_t>(end - digits));
}

// A cursor move of n cells: ESC [ n letter. A count of 0 would mean 1.
void appendmove(std::string& to, int n, char letter) {
  if (n <= 0) return;
  to += "\x1b[";
  appendnumber(to, static_cast<std::uint64_t>(n));
  to += letter;
}

int askwidth(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The column of the last "ESC [ row ; column R" in reply, or -1.
int replycolumn(std::string_view reply) {
  size_t end = reply.rfind('R');
  if (end == std::string_view::npos) return -1;
  size_t start = reply.rfind("\x1b[", end);
  if (start == std::string_view::npos) return -1;
  std::string_view fields = reply.substr(start + 2, end - start - 2);
  size_t semicolon = fields.find(';');
  if (semicolon == std::string_view::npos) return -1;
  std::string_view text = fields.substr(semicolon + 1);
  int value = 0;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size() || value < 1) return -1;
  return value;
}

// The column (from 1) of the cursor on the terminal open on fd as the
// terminal reports it within timeoutms; -1 when it cannot be asked or does
// not answer. Keys typed ahead in that moment are read with the answer.
int querycursorcolumn(int fd, int timeoutms) {
  // A background job must leave the terminal's modes alone, and only a
  // terminal answers.
  if (!isatty(fd) || tcgetpgrp(fd) != getpgrp()) return -1;
  int in = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return -1;
  termios saved{};
  if (tcgetattr(in, &saved) != 0) {
    (void)::close(in);  // only read from
    return -1;
  }
  std::string reply;
  {
    // Any signal that would end or stop the run waits until the modes are
    // back, so the terminal is never left without echo or line editing.
    heldsignals held;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(in, TCSANOW, &raw) == 0) {
      writeall(fd, "\x1b[6n");
      std::int64_t deadline = monotonicns() + std::int64_t{timeoutms} * 1'000'000;
      while (reply.find('R') == std::string::npos && reply.size() < 256) {
        std::int64_t left = (deadline - monotonicns()) / 1'000'000;
        if (left <= 0) break;
        pollfd wait{in, POLLIN, 0};
        int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char bytes[64];
        ssize_t got = ::read(in, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        reply.append(bytes, static_cast<size_t>(got));
      }
      // Where the modes cannot be put back, the terminal is left as the
      // shell's next prompt resets it; there is nothing more to try.
      (void)tcsetattr(in, TCSANOW, &saved);
    }
  }
  (void)::close(in);  // only read from
  return replycolumn(reply);
}

}  // namespace

bool termtakescontrols(const char* term) {
  return term && *term && std::strcmp(term, "dumb") != 0;
}

int sgrofcolour(int colour) {
  if (colour < 0 || colour > 15) return defaultsgr;
  return foregroundsgr(colour);
}

ttyconsole::ttyconsole(int terminal, int columns)
    : fd(terminal), width(columns > 0 ? columns : askwidth(terminal)), fixedwidth(columns > 0) {}

ttyconsole::~ttyconsole() {
  if (!finished) finish();
  // Every byte went out through writeall, which reported its own failures.
  (void)::close(fd);
}

void ttyconsole::flush() {
  writeall(fd, out);
  out.clear();
}

void ttyconsole::usesgr(int sgr) {
  if (sgr == shownsgr) return;
  // Registered before the colour reaches the terminal, so a signal at any
  // point after finds it.
  if (sgr != defaultsgr && !restoreset) {
    setsignalrestore({.fd = fd, .text = restoretext});
    restoreset = true;
  }
  out += "\x1b[";
  appendnumber(out, static_cast<std::uint64_t>(sgr));
  out += 'm';
  shownsgr = sgr;
}

// One character at the cursor, tracking the column the way the terminal
// wraps: a character in the last column leaves the cursor there, and the
// next one starts the next row.
void ttyconsole::put(char c, int sgr) {
  usesgr(sgr);
  out += c;
  if (pending) {
    column = 1;
    pending = false;
  }
  if (column >= width) {
    pending = true;
  } else {
    ++column;
  }
}

// The cursor sits offset cells past the counter cell on the progress row.
void ttyconsole::placeat(size_t offset) {
  int end = cellcolumn - 1 + static_cast<int>(offset);
  pending = offset > 0 && end % width == 0;
  column = pending ? width : end % width + 1;
}

// The query found the cursor in the last column, which is also where a
// terminal reports a row that is full and waiting to wrap. After the first
// character of the row has been written, the cursor tells which it was: in
// the second column if that character began a new row.
void ttyconsole::resolvecell() {
  cellunsure = false;
  flush();
  int now = querycursorcolumn(fd, querytimeoutms);
  if (now < 0) return;  // taken as no wrap
  cellcolumn = now < width ? 1 : width;
  placeat(1);
}

void ttyconsole::setcolour(int colour) { wantedsgr = sgrofcolour(colour); }

void ttyconsole::write(std::string_view text) {
  drawcounter();
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      counting = false;
      out += c;
      if (c == '\r') column = 1;
      pending = false;
      continue;
    }
    put(c, wantedsgr);
    if (counting) {
      line += c;
      linesgr += static_cast<char>(wantedsgr);
      if (cellunsure) resolvecell();
    }
  }
  flush();
}

void ttyconsole::markcounter() {
  drawcounter();
  if (!fixedwidth) width = askwidth(fd);
  flush();
  counting = true;
  counterdirty = false;
  line.clear();
  linesgr.clear();
  cellunsure = false;
  int reported = querycursorcolumn(fd, querytimeoutms);
  if (reported >= width) {
    cellcolumn = width;
    cellunsure = true;
    column = width;
    pending = false;
  } else if (reported > 0) {
    cellcolumn = reported;
    column = reported;
    pending = false;
  } else {
    // No answer: the column as this console's own output left it, counted
    // from the start of a row. A full row waiting to wrap puts the counter
    // at the start of the next.
    cellcolumn = pending ? 1 : column;
  }
  lastdraw = lastcheck = monotonicns();
  countdown = stride = 1;
}

void ttyconsole::showcounter(std::uint64_t value) {
  countervalue = value;
  countersgr = wantedsgr;
  counterdirty = true;
  if (--countdown != 0) return;
  // The clock is read every stride calls, with the stride grown or shrunk
  // so that happens about every checkns whatever one call costs.
  std::int64_t now = monotonicns();
  if (now - lastcheck < checkns) {
    if (stride < maxstride) stride *= 2;
  } else if (now - lastcheck > 4 * checkns && stride > 1) {
    stride /= 2;
  }
  lastcheck = now;
  countdown = stride;
  if (now - lastdraw < drawns) return;
  drawcounter();
  flush();
  lastdraw = now;
}

// Back to the counter cell, the number over the start of the row, and the
// rest of the row drawn again so the cursor ends at its far end: relative
// moves, which scrolling since the cell was found does not upset.
void ttyconsole::drawcounter() {
  if (!counterdirty) return;
  counterdirty = false;
  if (!counting) return;
  if (!line.empty()) {
    int end = cellcolumn - 1 + static_cast<int>(line.size());
    int rowsup = pending ? end / width - 1 : end / width;
    out += '\r';
    appendmove(out, rowsup, 'A');
    appendmove(out, cellcolumn - 1, 'C');
    column = cellcolumn;
    pending = false;
  }
  std::string digits;
  appendnumber(digits, countervalue);
  if (line.size() < digits.size()) {
    line.resize(digits.size());
    linesgr.resize(digits.size());
  }
  line.replace(0, digits.size(), digits);
  linesgr.replace(0, digits.size(), digits.size(), static_cast<char>(countersgr));
  for (size_t i = 0; i < line.size(); ++i) {
    put(line[i], static_cast<unsigned char>(linesgr[i]));
    if (i == 0 && cellunsure) resolvecell();
  }
}

void ttyconsole::errorrow(std::string_view text) {
  drawcounter();
  // The row is not this console's text; it shows in the terminal's own colour.
  usesgr(defaultsgr);
  flush();
  std::string row(text);
  row += '\n';
  writeall(2, row);
}

void ttyconsole::finish() {
  if (finished) return;
  drawcounter();
  counting = false;
  usesgr(defaultsgr);
  flush();
  if (restoreset) setsignalrestore({});
  restoreset = false;
  finished = true;
}
