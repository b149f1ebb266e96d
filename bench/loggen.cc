// loggen: a year of Synchronet daily logs for boardlog's bench, the same on
// every machine for a seed.
//
//   loggen --dir D [--days N] [--transfers T] [--seed S]
//
// D gets N daily logs (MMDDYY.log, 365 by default, from 1 January 2025 on)
// holding about T transfer lines in all (10^6 by default): each day's
// sessions as blocks in the order they ended, a few begun the day before,
// each with a header, a connection and a logon line, a protocol echo before
// each transfer, downloads of the 3.20 shape with byte counts, one upload in
// ten, a failed try in twenty, and other events. Beside them, expected.txt:
// the number of downloads and uploads boardlog must write.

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

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::uint64_t days = 365, transfers = 1000000, seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view flag = argv[i];
    std::uint64_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (flag == "--dir") dir = argv[i + 1];
    else if (flag == "--days") days = value;
    else if (flag == "--transfers") transfers = value;
    else if (flag == "--seed") seed = value;
    else fail("unknown option " + std::string(flag));
  }
  if (dir.empty() || days == 0) fail("usage: loggen --dir D [--days N] [--transfers T] [--seed S]");
  std::uint64_t state = seed;
  std::uint64_t downloads = 0, uploads = 0;
  // Sessions start every so many seconds on average, so that a day holds
  // about perday transfers (a session has 5 files, 19 in 20 transferred).
  double spacing = 86400.0 * 4.75 / static_cast<double>(transfers / days);
  struct block {
    int ends;  // seconds from the day's start
    std::string text;
  };
  std::vector<block> carried;  // sessions begun before midnight, ended after it
  for (std::uint64_t n = 0; n < days; ++n) {
    day d = nthday(static_cast<int>(n));
    char base[48];
    std::snprintf(base, sizeof base, "%02d%02d%02d.log", d.month, d.dayofmonth, d.year % 100);
    std::string name = dir + "/" + base;
    std::vector<block> blocks = std::move(carried);
    carried.clear();
    double second = 0;
    for (;;) {
      second += spacing * static_cast<double>(mix(state) % 2001) / 1000.0;
      if (second >= 86400) break;
      int minutes = static_cast<int>(second) / 60;
      int node = static_cast<int>(mix(state) % 8) + 1;
      std::uint64_t files = 1 + mix(state) % 9;
      std::string text = header(d, d.index, minutes, node);
      std::uint64_t user = mix(state) % 5000;
      char line[256];
      std::snprintf(line, sizeof line, "@+ Telnet  host%llu.example.net [192.0.2.%llu]\r\n",
                    static_cast<unsigned long long>(user), static_cast<unsigned long long>(user % 250));
      text += line;
      std::snprintf(line, sizeof line, "++ (%04llu)  %-25s  Logon %llu - 1\r\n",
                    static_cast<unsigned long long>(user),
                    ("Caller " + std::to_string(user)).c_str(),
                    static_cast<unsigned long long>(100000 + n * 1000 + blocks.size()));
      text += line;
      text += "S  searched for files\r\n";
      for (std::uint64_t f = 0; f < files; ++f) {
        std::uint64_t file = mix(state) % 3000;
        std::uint64_t bytes = 1024 + mix(state) % 2000000;
        std::string filename = "file" + std::to_string(file) + (file % 7 == 0 ? " pack.zip" : ".zip");
        std::snprintf(line, sizeof line,
                      "   z %llu 115200 bps  87381 cps   0 errors     0 1024 /sbbs/data/dirs/main/%s -1\r\n",
                      static_cast<unsigned long long>(bytes), filename.c_str());
        text += line;
        std::uint64_t roll = mix(state) % 20;
        if (roll == 0) {
          std::snprintf(line, sizeof line, "D! attempted to download %s (%llu) from Main Files\r\n",
                        filename.c_str(), static_cast<unsigned long long>(bytes));
        } else if (roll <= 2) {
          std::snprintf(line, sizeof line, "U+ uploaded %s (%llu bytes) to Main Uploads\r\n",
                        filename.c_str(), static_cast<unsigned long long>(bytes));
          ++uploads;
        } else {
          std::snprintf(line, sizeof line, "D- downloaded %s (%llu bytes) from Main Files\r\n",
                        filename.c_str(), static_cast<unsigned long long>(bytes));
          ++downloads;
        }
        text += line;
      }
      int length = 5 + static_cast<int>(mix(state) % 40);
      std::snprintf(line, sizeof line,
                    "@- %s  T: %2d   R:  4   P:  0   E:  0   F:  0   U:  0K 0   D:  1M %llu\r\n\r\n",
                    clock12(minutes + length).c_str(), length, static_cast<unsigned long long>(files));
      text += line;
      int ends = (minutes + length) * 60;
      // A session that ends after midnight goes into the next day's log.
      if (ends >= 86400 && n + 1 < days)
        carried.push_back({ends - 86400, std::move(text)});
      else
        blocks.push_back({ends, std::move(text)});
    }
    // A node appends its session when it ends: the blocks in logoff order.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const block& a, const block& b) { return a.ends < b.ends; });
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (!out) fail(name + ": " + std::strerror(errno));
    for (const block& b : blocks)
      if (std::fwrite(b.text.data(), 1, b.text.size(), out) != b.text.size())
        fail(name + ": " + std::strerror(errno));
    if (std::fclose(out) != 0) fail(name + ": " + std::strerror(errno));
  }
  std::FILE* expected = std::fopen((dir + "/expected.txt").c_str(), "w");
  if (!expected) fail("expected.txt: " + std::string(std::strerror(errno)));
  std::fprintf(expected, "%llu %llu\n", static_cast<unsigned long long>(downloads),
               static_cast<unsigned long long>(uploads));
  std::fclose(expected);
  return 0;
}
