// loggen: a year of a BBS package's logs for boardlog's bench, the same
// on every machine for a seed.
//
//   loggen --dir D [--format synchronet|mystic|wwiv] [--days N] [--transfers T] [--seed S]
//
// D gets N days of logs (365 by default, from 1 January 2025 on) holding
// about T transfer lines in all (10^6 by default), one upload in ten, a
// failed try in twenty and other events around them:
// - synchronet (the default): daily logs MMDDYY.log, each day's sessions
//   as blocks in the order they ended, a few begun the day before, each
//   with a header, a connection and a logon line, a protocol echo before
//   each transfer, downloads of the 3.20 shape with byte counts;
// - mystic: one log per node, node1.log to node8.log, LF line ends, each
//   session after its separator with its own stamp on every line: the
//   older stamp up to 30 June, then Mystic 1.12's (with its separator and
//   new users' " #N");
// - wwiv: daily logs YYMMDD.log, CR LF, each session's block with its empty
//   lines, eight instances, one session in fifty with another instance's
//   whole block inside it and its tail, which its hang-up line tells, after.
// Beside them, expected.txt: the number of downloads and uploads boardlog
// must write.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "loggen: %s\n", what.c_str());
  std::exit(2);
}

std::uint64_t mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const weekdays[] = {"Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue"};  // from 1 Jan 2025
const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct day {
  int year, month, dayofmonth, index;
};

day nthday(int n) {
  int year = 2025;
  for (;;) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int inyear = leap ? 366 : 365;
    if (n < inyear) break;
    n -= inyear;
    ++year;
  }
  int index = n;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int month = 0;
  for (;; ++month) {
    int length = lengths[month] + (month == 1 && leap ? 1 : 0);
    if (n < length) break;
    n -= length;
  }
  return {year, month + 1, n + 1, index};
}

std::string clock12(int minutes) {
  int hour = minutes / 60 % 24, minute = minutes % 60;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d%c", hour % 12 == 0 ? 12 : hour % 12, minute,
                hour < 12 ? 'a' : 'p');
  return text;
}

std::string header(const day& d, int weekday, int minutes, int node) {
  char text[96];
  std::snprintf(text, sizeof text, "@  %s  %s %s %02d %04d            Node %3d\r\n",
                clock12(minutes).c_str(), weekdays[weekday % 7], months[d.month - 1], d.dayofmonth,
                d.year, node);
  return text;
}

// One session of a day: when it starts, on which node, by whom, its files.
struct session {
  int minutes;  // from the day's start
  int node;
  std::uint64_t user;
  std::uint64_t files;
  int length;  // minutes
};

// The sessions of a day: they start every so many seconds on average, so
// that a day holds about perday transfers (a session has 5 files, 19 in
// 20 transferred).
std::vector<session> sessionsof(std::uint64_t& state, double spacing) {
  std::vector<session> found;
  double second = 0;
  for (;;) {
    second += spacing * static_cast<double>(mix(state) % 2001) / 1000.0;
    if (second >= 86400) break;
    session s;
    s.minutes = static_cast<int>(second) / 60;
    s.node = static_cast<int>(mix(state) % 8) + 1;
    s.files = 1 + mix(state) % 9;
    s.user = mix(state) % 5000;
    s.length = 5 + static_cast<int>(mix(state) % 40);
    found.push_back(s);
  }
  return found;
}

// What a file of a session is: 0 a failed try, 1 an upload, 2 a download.
int outcome(std::uint64_t& state) {
  std::uint64_t roll = mix(state) % 20;
  return roll == 0 ? 0 : roll <= 2 ? 1 : 2;
}

std::string filename(std::uint64_t& state) {
  std::uint64_t file = mix(state) % 3000;
  return "file" + std::to_string(file) + (file % 7 == 0 ? " pack.zip" : ".zip");
}

void writefile(const std::string& name, const std::string& bytes, const char* mode = "wb") {
  std::FILE* out = std::fopen(name.c_str(), mode);
  if (!out) fail(name + ": " + std::strerror(errno));
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
    fail(name + ": " + std::strerror(errno));
  if (std::fclose(out) != 0) fail(name + ": " + std::strerror(errno));
}

struct counts {
  std::uint64_t downloads = 0, uploads = 0;
};

void synchronetyear(const std::string& dir, std::uint64_t days, double spacing,
                    std::uint64_t& state, counts& made) {
  struct block {
    int ends;  // seconds from the day's start
    std::string text;
  };
  std::vector<block> carried;  // sessions begun before midnight, ended after it
  for (std::uint64_t n = 0; n < days; ++n) {
    day d = nthday(static_cast<int>(n));
    char base[48];
    std::snprintf(base, sizeof base, "%02d%02d%02d.log", d.month, d.dayofmonth, d.year % 100);
    std::vector<block> blocks = std::move(carried);
    carried.clear();
    for (const session& s : sessionsof(state, spacing)) {
      std::string text = header(d, d.index, s.minutes, s.node);
      char line[256];
      std::snprintf(line, sizeof line, "@+ Telnet  host%llu.example.net [192.0.2.%llu]\r\n",
                    static_cast<unsigned long long>(s.user), static_cast<unsigned long long>(s.user % 250));
      text += line;
      std::snprintf(line, sizeof line, "++ (%04llu)  %-25s  Logon %llu - 1\r\n",
                    static_cast<unsigned long long>(s.user),
                    ("Caller " + std::to_string(s.user)).c_str(),
                    static_cast<unsigned long long>(100000 + n * 1000 + blocks.size()));
      text += line;
      text += "S  searched for files\r\n";
      for (std::uint64_t f = 0; f < s.files; ++f) {
        std::string file = filename(state);
        std::uint64_t bytes = 1024 + mix(state) % 2000000;
        std::snprintf(line, sizeof line,
                      "   z %llu 115200 bps  87381 cps   0 errors     0 1024 /sbbs/data/dirs/main/%s -1\r\n",
                      static_cast<unsigned long long>(bytes), file.c_str());
        text += line;
        int what = outcome(state);
        if (what == 0) {
          std::snprintf(line, sizeof line, "D! attempted to download %s (%llu) from Main Files\r\n",
                        file.c_str(), static_cast<unsigned long long>(bytes));
        } else if (what == 1) {
          std::snprintf(line, sizeof line, "U+ uploaded %s (%llu bytes) to Main Uploads\r\n",
                        file.c_str(), static_cast<unsigned long long>(bytes));
          ++made.uploads;
        } else {
          std::snprintf(line, sizeof line, "D- downloaded %s (%llu bytes) from Main Files\r\n",
                        file.c_str(), static_cast<unsigned long long>(bytes));
          ++made.downloads;
        }
        text += line;
      }
      std::snprintf(line, sizeof line,
                    "@- %s  T: %2d   R:  4   P:  0   E:  0   F:  0   U:  0K 0   D:  1M %llu\r\n\r\n",
                    clock12(s.minutes + s.length).c_str(), s.length,
                    static_cast<unsigned long long>(s.files));
      text += line;
      int ends = (s.minutes + s.length) * 60;
      // A session that ends after midnight goes into the next day's log.
      if (ends >= 86400 && n + 1 < days)
        carried.push_back({ends - 86400, std::move(text)});
      else
        blocks.push_back({ends, std::move(text)});
    }
    // A node appends its session when it ends: the blocks in logoff order.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const block& a, const block& b) { return a.ends < b.ends; });
    std::string all;
    for (const block& b : blocks) all += b.text;
    writefile(dir + "/" + base, all);
  }
}

// Mystic: each node's sessions in their order; its lines carry their own
// stamps, so a node's log is in time order.
void mysticyear(const std::string& dir, std::uint64_t days, double spacing, std::uint64_t& state,
                counts& made) {
  std::vector<std::string> nodes(8);
  std::vector<int> busyuntil(8, 0);  // minutes from the first day's start
  for (std::uint64_t n = 0; n < days; ++n) {
    day d = nthday(static_cast<int>(n));
    bool newer = d.month > 6 || d.year > 2025;
    for (const session& s : sessionsof(state, spacing)) {
      // A node serves one caller at a time: the one free first, from when
      // it is, so each node's lines are in time order.
      int node = static_cast<int>(std::min_element(busyuntil.begin(), busyuntil.end()) - busyuntil.begin());
      int start = std::max(static_cast<int>(n) * 1440 + s.minutes, busyuntil[node]);
      busyuntil[node] = start + s.length + 1;
      int begins = start - static_cast<int>(n) * 1440;  // from the day's start
      std::string& text = nodes[node];
      auto stamp = [&](int minute, int second) {
        int at = begins + minute;
        day on = nthday(static_cast<int>(n) + at / 1440);
        at %= 1440;
        char buffer[40];
        if (newer)
          std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d %02d:%02d:%02d ", on.year, on.month,
                        on.dayofmonth, at / 60, at % 60, second);
        else
          std::snprintf(buffer, sizeof buffer, "%s %02d %04d %02d:%02d ", months[on.month - 1],
                        on.dayofmonth, on.year, at / 60, at % 60);
        return std::string(buffer);
      };
      std::string user = "Caller " + std::to_string(s.user);
      if (newer) text += "\n------------------- Node " + std::to_string(node + 1) +
                         " (Mystic v1.12 A48 2023/01/15)\n";
      else text += "----------------------------------------\n";
      text += stamp(0, 1) + "Connect from 192.0.2." + std::to_string(s.user % 250) + " (host" +
              std::to_string(s.user) + ".example.net)\n";
      if (s.user % 50 == 0) text += stamp(0, 9) + "Created Account: " + user + (newer ? " #" + std::to_string(s.user) : "") + "\n";
      else text += stamp(0, 9) + user + " logged in\n";
      for (std::uint64_t f = 0; f < s.files; ++f) {
        std::string file = filename(state);
        int minute = static_cast<int>((f + 1) * static_cast<std::uint64_t>(s.length) / (s.files + 1));
        int what = outcome(state);
        if (what == 0) {
          text += stamp(minute, 30) + "Download of " + file + " FAILED\n";
        } else if (what == 1) {
          text += stamp(minute, 30) + "Uploaded: " + file + " to Main Uploads\n";
          ++made.uploads;
        } else {
          text += stamp(minute, 30) + (f % 3 == 0 ? "Download: " : "Downloaded: ") + file + "\n";
          ++made.downloads;
        }
      }
      text += stamp(s.length, 59) + "User logged off\n";
    }
    // The nodes' logs grow as the year goes; a day at a time keeps memory small.
    for (int node = 0; node < 8; ++node) {
      writefile(dir + "/node" + std::to_string(node + 1) + ".log", nodes[node], n == 0 ? "wb" : "ab");
      nodes[node].clear();
    }
  }
}

// WWIV: each day's sessions as blocks in the order they ended; one in
// fifty has the next session's whole block inside it (another instance),
// and its tail after, told by its hang-up line.
void wwivyear(const std::string& dir, std::uint64_t days, double spacing, std::uint64_t& state,
              counts& made) {
  std::uint64_t caller = 100000;
  for (std::uint64_t n = 0; n < days; ++n) {
    day d = nthday(static_cast<int>(n));
    char base[48];
    std::snprintf(base, sizeof base, "%02d%02d%02d.log", d.year % 100, d.month, d.dayofmonth);
    struct block {
      std::string head, tail;
      int instance;
      std::uint64_t user;
    };
    std::vector<block> blocks;
    for (const session& s : sessionsof(state, spacing)) {
      block b{{}, {}, s.node, s.user};
      std::string user = "Caller " + std::to_string(s.user);
      std::string numbered = user + " #" + std::to_string(s.user + 1);
      char line[256];
      std::snprintf(line, sizeof line, "\r\n%llu: %s %02d:%02d:%02d %02d/%02d/%04d   TELNET - 1 (%d)\r\n\r\n",
                    static_cast<unsigned long long>(++caller), numbered.c_str(), s.minutes / 60,
                    s.minutes % 60, static_cast<int>(s.user % 60), d.month, d.dayofmonth, d.year,
                    s.node);
      b.head = line;
      b.head += "   Remote IP: 192.0.2." + std::to_string(s.user % 250) + "\r\n";
      for (std::uint64_t f = 0; f < s.files; ++f) {
        std::string file = filename(state);
        int what = outcome(state);
        std::string& text = f * 2 < s.files ? b.head : b.tail;
        if (what == 0) {
          text += "   Tried D/L \"" + file + "\" 37.50%\r\n";
        } else if (what == 1) {
          text += "   + '" + file + "' uploaded on General Files (3400 cps)\r\n";
          ++made.uploads;
        } else {
          text += "   Downloaded '" + file + "' (74898 cps).\r\n";
          ++made.downloads;
        }
        if (f == 0) text += "   Downloaded E-mail\r\n";
      }
      int off = s.minutes + s.length;
      std::snprintf(line, sizeof line, "   %s hung up.\r\n\r\n  Logged Off At %02d:%02d:00\r\n"
                    "Read: 4   Time on: %d minutes.\r\n", numbered.c_str(), off / 60 % 24, off % 60,
                    s.length);
      b.tail += line;
      blocks.push_back(std::move(b));
    }
    std::string all;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      // Only another instance's session of another user can stand inside
      // one: its hang-up line then tells the tail apart.
      bool split = i % 50 == 7 && i + 1 < blocks.size() &&
                   blocks[i + 1].instance != blocks[i].instance &&
                   blocks[i + 1].user != blocks[i].user;
      all += blocks[i].head;
      if (split) {
        // The next session, on another instance, stands whole inside this one.
        all += "\r\n" + blocks[i + 1].head + blocks[i + 1].tail + "\r\n";
        all += blocks[i].tail;
        ++i;
        continue;
      }
      all += blocks[i].tail;
    }
    writefile(dir + "/" + base, all);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, format = "synchronet";
  std::uint64_t days = 365, transfers = 1000000, seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view flag = argv[i];
    std::uint64_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (flag == "--dir") dir = argv[i + 1];
    else if (flag == "--format") format = argv[i + 1];
    else if (flag == "--days") days = value;
    else if (flag == "--transfers") transfers = value;
    else if (flag == "--seed") seed = value;
    else fail("unknown option " + std::string(flag));
  }
  if (dir.empty() || days == 0)
    fail("usage: loggen --dir D [--format synchronet|mystic|wwiv] [--days N] [--transfers T] [--seed S]");
  std::uint64_t state = seed;
  double spacing = 86400.0 * 4.75 / static_cast<double>(transfers / days);
  counts made;
  if (format == "synchronet") synchronetyear(dir, days, spacing, state, made);
  else if (format == "mystic") mysticyear(dir, days, spacing, state, made);
  else if (format == "wwiv") wwivyear(dir, days, spacing, state, made);
  else fail("unknown format " + format);
  std::FILE* expected = std::fopen((dir + "/expected.txt").c_str(), "w");
  if (!expected) fail("expected.txt: " + std::string(std::strerror(errno)));
  std::fprintf(expected, "%llu %llu\n", static_cast<unsigned long long>(made.downloads),
               static_cast<unsigned long long>(made.uploads));
  std::fclose(expected);
  return 0;
}
