// gen: makes a realistic BBS for the benchmarks, the same one for the same
// seed on every machine.
//
//   gen --dir D --lines N --users U --dirs K --seed S [--today YYYY-MM-DD]
//       [--files F] [--zipf X] [--prefix P] [--nocounted] [--longnames]
//
// D gets dlboard.cfg and ulboard.cfg, dlpath.txt with K download
// directories (files/d01/ and on; --prefix 'C:\BBS\FILES\AREA%02d\' writes
// DOS lines and makes the tree they lead to), the files themselves (sparse: only their
// lengths matter), graph/ for the bulletins and download.txt, a transfer log
// of N lines. Dates spread over the three calendar months that end with
// today's; tags are mostly "(D)", then "(U)", then others; U users are active
// in a Zipf-like way. About nine look-ups in ten miss: a name lies in one
// directory picked evenly among the K, or nowhere.
//
// Beside the BBS, for the floor and the checks of bench/run:
//   counted.txt   the file name of every line dlboard counts, one per line
//   expected.txt  key=value figures of what a correct run does and gives,
//                 the look-ups both for every counted line and for each
//                 distinct name once
//
// --nocounted moves every "(D)" date a year back, so no line is counted.
// --longnames gives every user a handle of 20 to 30 bytes (the name and a
// city or a group); the lines, dates and files stay those of the same seed.
// Randomness is a fixed generator (splitmix64), never the library's
// distributions, whose results differ between implementations.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

struct options {
  std::string dir;
  std::uint64_t lines = 1000000;
  std::uint32_t users = 10000;
  std::uint32_t dirs = 20;
  std::uint64_t seed = 1;
  std::uint32_t files = 3000;
  double zipf = 0.9;
  std::string prefix = "files/d%02d/";  // the dlpath lines; %02d is the number
  bool nocounted = false;
  bool longnames = false;  // users' names of 20 to 30 bytes
  int year = 0, month = 0, day = 0;  // today; 0: the local date
};

struct randomsource {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Even in [0, n).
  std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : next() % n; }
  // Even in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  bool chance(double p) { return unit() < p; }
};

// Draws ranks 0..n-1 with weight 1 / (rank + 1)^s.
struct zipfdraw {
  std::vector<double> cumulative;
  void make(std::size_t n, double s) {
    cumulative.resize(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sum += 1.0 / std::pow(static_cast<double>(i + 1), s);
      cumulative[i] = sum;
    }
    for (double& c : cumulative) c /= sum;
  }
  std::size_t draw(randomsource& rng) const {
    double u = rng.unit();
    auto it = std::lower_bound(cumulative.begin(), cumulative.end(), u);
    return it == cumulative.end() ? cumulative.size() - 1
                                  : static_cast<std::size_t>(it - cumulative.begin());
  }
};

template <typename T>
void shuffle(std::vector<T>& items, randomsource& rng) {
  for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[rng.below(i)]);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "gen: %s\n", what.c_str());
  std::exit(1);
}

[[noreturn]] void failerrno(const std::string& what) { fail(what + ": " + std::strerror(errno)); }

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysin(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

void monthback(int& year, int& month) {
  if (--month == 0) {
    month = 12;
    --year;
  }
}

std::uint64_t parsecount(const char* text, const char* flag) {
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') fail(std::string("bad number for ") + flag);
  return value;
}

options parseoptions(int argc, char** argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--nocounted") {
      o.nocounted = true;
      continue;
    }
    if (flag == "--longnames") {
      o.longnames = true;
      continue;
    }
    if (i + 1 >= argc) fail("missing value after " + std::string(flag));
    const char* value = argv[++i];
    if (flag == "--dir") {
      o.dir = value;
    } else if (flag == "--lines") {
      o.lines = parsecount(value, argv[i - 1]);
    } else if (flag == "--users") {
      o.users = static_cast<std::uint32_t>(parsecount(value, argv[i - 1]));
    } else if (flag == "--dirs") {
      o.dirs = static_cast<std::uint32_t>(parsecount(value, argv[i - 1]));
    } else if (flag == "--seed") {
      o.seed = parsecount(value, argv[i - 1]);
    } else if (flag == "--files") {
      o.files = static_cast<std::uint32_t>(parsecount(value, argv[i - 1]));
    } else if (flag == "--prefix") {
      o.prefix = value;
      std::size_t mark = o.prefix.find('%');
      if (mark == std::string::npos || o.prefix.compare(mark, 4, "%02d") != 0 ||
          o.prefix.find('%', mark + 1) != std::string::npos ||
          (o.prefix.back() != '/' && o.prefix.back() != '\\')) {
        fail("--prefix wants one %02d and a closing separator, as files/d%02d/");
      }
    } else if (flag == "--zipf") {
      o.zipf = std::atof(value);
    } else if (flag == "--today") {
      if (std::sscanf(value, "%d-%d-%d", &o.year, &o.month, &o.day) != 3 || o.month < 1 ||
          o.month > 12 || o.day < 1 || o.day > daysin(o.year, o.month)) {
        fail("--today wants YYYY-MM-DD");
      }
    } else {
      fail("unknown option " + std::string(flag));
    }
  }
  if (o.dir.empty()) fail("usage: gen --dir D [--lines N] [--users U] [--dirs K] [--seed S]");
  if (o.users == 0 || o.dirs == 0 || o.dirs > 99 || o.files == 0) fail("users, dirs, files > 0");
  if (o.year == 0) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    o.year = local.tm_year + 1900;
    o.month = local.tm_mon + 1;
    o.day = local.tm_mday;
  }
  return o;
}

void makedir(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) failerrno("mkdir " + path);
}

// The BBS directory must be new or empty: stale files of another seed would
// change every figure.
void makeemptydir(const std::string& path) {
  makedir(path);
  DIR* dir = opendir(path.c_str());
  if (!dir) failerrno("opendir " + path);
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      fail(path + " is not empty");
    }
  }
  closedir(dir);
}

struct output {
  std::FILE* file = nullptr;
  std::string path;
  explicit output(std::string p) : path(std::move(p)) {
    file = std::fopen(path.c_str(), "wb");
    if (!file) failerrno("create " + path);
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
  }
  void put(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) failerrno("write " + path);
  }
  void close() {
    if (std::fclose(file) != 0) failerrno("close " + path);
  }
};

void writesparse(const std::string& path, std::uint64_t length) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) failerrno("create " + path);
  if (ftruncate(fd, static_cast<off_t>(length)) != 0) failerrno("truncate " + path);
  if (close(fd) != 0) failerrno("close " + path);
}

const char* const firstnames[] = {
    "JOHN",   "MARY",   "DAVE",   "LINDA", "MIKE",  "SUSAN", "ROBERT", "KAREN", "PAUL",   "NANCY",
    "MARK",   "LISA",   "STEVE",  "BETTY", "KEVIN", "SANDY", "BRIAN",  "DONNA", "GARY",   "CAROL",
    "JEFF",   "RUTH",   "ERIC",   "JOAN",  "SCOTT", "ANNE",  "FRANK",  "JANE",  "TODD",   "ELLEN",
    "CHRIS",  "DIANE",  "JASON",  "GAIL",  "RYAN",  "KIM",   "JERRY",  "AMY",   "TERRY",  "JULIE",
    "PETER",  "HELEN",  "CARL",   "ROSE",  "SEAN",  "IRIS",  "KEITH",  "NORA",  "WAYNE",  "EDNA",
    "ROGER",  "VERA",   "ALAN",   "MAUDE", "DEAN",  "OLGA",  "LARRY",  "TINA",  "VICTOR", "ALICE",
    "Sysop",  "Zeke",   "Mo",     "Bo"};
const char* const syllables[] = {"SMI", "THO", "ANDER", "JOHN", "WIL", "MAR", "TIN", "BRO",
                                 "WN",  "DAV", "ISON",  "CLA",  "RK",  "LEW", "ROB", "ERTS",
                                 "WAL", "KER", "HAL",   "YOUNG", "KIN", "GRE", "EN",  "BAK"};
constexpr std::size_t firstcount = sizeof firstnames / sizeof firstnames[0];
constexpr std::size_t syllablecount = sizeof syllables / sizeof syllables[0];

// Name i of the user list, distinct for every i.
std::string username(std::uint64_t i) {
  std::string name = firstnames[i % firstcount];
  // 7919 is prime to 24^3, so this only reorders the syllable triples.
  constexpr std::uint64_t triples = syllablecount * syllablecount * syllablecount;
  std::uint64_t rest = i / firstcount;
  rest = rest / triples * triples + rest % triples * 7919 % triples;
  name += ' ';
  for (int s = 0; s < 3; ++s) {
    name += syllables[rest % syllablecount];
    rest /= syllablecount;
  }
  if (rest > 0) {
    name += ' ';
    name += std::to_string(rest);
  }
  return name;
}

// Name i with a city or a group after it, 20 to 30 bytes long, as real
// handles often are. Still distinct for every i: the short name is kept
// whole with the two bytes after it, and no addition starts with a digit.
std::string longusername(std::uint64_t i) {
  static const char* const additions[] = {
      " OF NEW YORK CITY NY", " FROM SPRINGFIELD IL", " / THE ELITE CREW 1991",
      " OF SAN FRANCISCO CA", " [AMIGA USERS GROUP]", " FROM LITTLE ROCK AR",
      " OF THE NORTH WOODS BBS", " @ THE DOWNTOWN NODE", " - MODEM MANIACS CLUB",
      " FROM KANSAS CITY MO"};
  std::string name = username(i);
  std::size_t keep = name.size() + 2;
  name += additions[i % (sizeof additions / sizeof additions[0])];
  std::size_t size = 20 + static_cast<std::size_t>((i * 2654435761u >> 8) % 11);
  name.resize(std::min(name.size(), std::max(size, keep)));
  return name;
}

struct bbsfile {
  std::string name;
  // Where the name leads, per directory: 0 nothing, 1 a regular file,
  // 2 a directory of that name.
  std::vector<unsigned char> kind;
  std::vector<std::uint64_t> length;
};

// A DOS 8.3 name.
std::string filename(randomsource& rng) {
  static const char* const stems[] = {"PKZ", "GAME", "DOOM", "ARJ", "LHA",  "QMODEM", "TELIX",
                                      "VGA", "SND",  "UTIL", "NET", "FONT", "GIF",    "DRV",
                                      "BBS", "MOD",  "TREK", "WAR", "CHESS", "TETRIS"};
  static const char* const extensions[] = {".ZIP", ".ARJ", ".LZH", ".EXE", ".TXT", ".GIF", ".ZOO"};
  std::string name = stems[rng.below(sizeof stems / sizeof stems[0])];
  while (name.size() < 8) name += static_cast<char>('0' + rng.below(10));
  name += extensions[rng.below(sizeof extensions / sizeof extensions[0])];
  return name;
}

// Log-even between 1 KiB and 2 MiB, as BBS archives are.
std::uint64_t filelength(randomsource& rng) {
  double exponent = 10.0 + 11.0 * rng.unit();
  return static_cast<std::uint64_t>(std::exp2(exponent)) + rng.below(1024);
}

std::string twodigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

struct date {
  int year, month, day;
};

struct lookupcount {
  std::uint64_t tests = 0;  // existence tests
  std::uint64_t opens = 0;  // opens of a regular file found (the tuned form)
  std::uint64_t hits = 0;
  std::uint64_t dirhits = 0;  // existence tests that found a directory
};

}  // namespace

int main(int argc, char** argv) {
  options o = parseoptions(argc, argv);
  randomsource rng{o.seed * 0x2545F4914F6CDD1Dull + 7};
  // The users draw from a stream of their own: BBSes that differ only in
  // the number of users have the same lines, dates and files.
  randomsource userrng{o.seed * 0x9E3779B97F4A7C15ull + 11};
  const std::string& dir = o.dir;
  makeemptydir(dir);
  makedir(dir + "/graph");

  // Configuration files: the same log and directory list for both programs.
  for (const char* program : {"dlboard", "ulboard"}) {
    output cfg(dir + "/" + program + ".cfg");
    cfg.put("20\r\ndownload.txt\r\ndlpath.txt\r\n0\r\n2\r\n");
    cfg.put("@X0F @X0B @X0E @X0A @X0C @X09 @X08 X\r\n");
    cfg.put("@X1F @X1B @X1E @X1A @X1C @X19 @X18 X\r\n");
    cfg.close();
  }
  std::vector<std::string> prefixes;
  output dlpath(dir + "/dlpath.txt");
  for (std::uint32_t k = 1; k <= o.dirs; ++k) {
    char line[256];
    std::snprintf(line, sizeof line, o.prefix.c_str(), static_cast<int>(k));
    std::string prefix = line;  // as the dlpath file has it
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    // Every directory on the way, as a DOS tree moved over has them.
    for (std::size_t slash = prefix.find('/'); slash != std::string::npos;
         slash = prefix.find('/', slash + 1)) {
      makedir(dir + "/" + prefix.substr(0, slash));
    }
    prefixes.push_back(prefix);
    dlpath.put(std::string(line) + "\r\n");
  }
  dlpath.close();

  // The files: one name in ten lies nowhere (deleted since); the rest in a
  // directory picked evenly, one in ten of those again in a later one, and a
  // few have a directory of the same name in an earlier place.
  std::vector<bbsfile> files;
  std::set<std::string> taken;
  while (files.size() < o.files) {
    std::string name = filename(rng);
    if (!taken.insert(name).second) continue;
    bbsfile file{name, std::vector<unsigned char>(o.dirs, 0), std::vector<std::uint64_t>(o.dirs)};
    if (!rng.chance(0.1)) {
      std::size_t home = rng.below(o.dirs);
      file.kind[home] = 1;
      file.length[home] = filelength(rng);
      if (home + 1 < o.dirs && rng.chance(0.1)) {
        std::size_t again = home + 1 + rng.below(o.dirs - home - 1);
        file.kind[again] = 1;
        file.length[again] = filelength(rng);
      }
      if (home > 0 && rng.chance(0.005)) file.kind[rng.below(home)] = 2;
    }
    files.push_back(std::move(file));
  }
  std::uint64_t filecount = 0;
  for (const bbsfile& file : files) {
    for (std::size_t k = 0; k < o.dirs; ++k) {
      std::string path = dir + "/" + prefixes[k] + file.name;
      if (file.kind[k] == 1) {
        writesparse(path, file.length[k]);
        ++filecount;
      } else if (file.kind[k] == 2) {
        makedir(path);
      }
    }
  }

  // Popularity of files and users: Zipf-like ranks, shuffled so that rank
  // says nothing about a name's directory or first appearance.
  zipfdraw filepopularity, userpopularity;
  filepopularity.make(files.size(), 0.8);
  userpopularity.make(o.users, o.zipf);
  std::vector<std::uint32_t> fileofrank(files.size()), userofrank(o.users);
  for (std::uint32_t i = 0; i < files.size(); ++i) fileofrank[i] = i;
  for (std::uint32_t i = 0; i < o.users; ++i) userofrank[i] = i;
  shuffle(fileofrank, rng);
  shuffle(userofrank, userrng);

  // The dates: every day of the three months that end with today's month.
  std::vector<date> days;
  {
    int year = o.year, month = o.month;
    monthback(year, month);
    monthback(year, month);
    for (int m = 0; m < 3; ++m) {
      for (int d = 1; d <= daysin(year, month); ++d) days.push_back({year, month, d});
      if (++month == 13) {
        month = 1;
        ++year;
      }
    }
  }
  int previousyear = o.year, previousmonth = o.month;
  monthback(previousyear, previousmonth);
  auto inwindow = [&](const date& d) {
    if (d.year == previousyear && d.month == previousmonth) return d.day >= o.day;
    return d.year == o.year && d.month == o.month;
  };

  static const char* const othertags[] = {"(N)", "(E)", "(C)", "(d)", "(D) ", "(P)"};
  static const char* const protocols[] = {"Z", "Y", "X", "K", "1K-X"};
  static const char* const words[] = {"THE",  "BEST", "NEW",    "SHAREWARE", "GAME",  "FOR",
                                      "VGA",  "AND",  "SOUND",  "BLASTER",   "ADLIB", "UPDATED",
                                      "FULL", "DEMO", "VERSION", "REGISTER",  "NOW",   "UTILITY"};

  output log(dir + "/download.txt");
  output counted(dir + "/counted.txt");
  lookupcount lookups;
  lookupcount distinctlookups;  // the look-ups of each distinct name, once
  std::unordered_map<std::string, bool> seennames;  // the file names counted so far
  std::uint64_t countedlines = 0, tagged = 0, emptynames = 0, foreignnames = 0, longlines = 0;
  std::uint64_t total = 0;
  std::unordered_map<std::uint32_t, std::pair<std::uint64_t, std::uint64_t>> tally;  // count, bytes
  std::vector<std::uint32_t> firstseen;
  std::string line;
  for (std::uint64_t n = 0; n < o.lines; ++n) {
    line.clear();
    double kind = rng.unit();
    if (kind < 0.003) {  // a blank line, or one of commas only
      line = rng.chance(0.5) ? "" : ",,,";
      log.put(line + "\r\n");
      continue;
    }
    std::string tag = kind < 0.70 ? "(D)" : kind < 0.92 ? "(U)" : othertags[rng.below(6)];
    std::uint32_t user = userofrank[userpopularity.draw(userrng)];
    std::string name = o.longnames ? longusername(user) : username(user);
    date when = days[rng.below(days.size())];
    if (o.nocounted && tag == "(D)") when.year -= 1;
    char separator = rng.chance(0.9) ? '-' : '/';
    char datetext[40];
    int datelength = std::snprintf(datetext, sizeof datetext, "%02d%c%02d%c%04d", when.month,
                                   separator, when.day, separator, when.year);
    if (rng.chance(0.4)) {
      int hour = static_cast<int>(rng.below(24)), minute = static_cast<int>(rng.below(60));
      std::snprintf(datetext + datelength, sizeof datetext - static_cast<std::size_t>(datelength),
                    " %02d:%02d", hour, minute);
    }
    std::string datefield = datetext;
    std::string node = std::to_string(1 + rng.below(8));
    const bbsfile* entry = &files[fileofrank[filepopularity.draw(rng)]];
    std::string file = entry->name;
    double shape = rng.unit();
    bool isdownload = tag == "(D)";
    bool counts = isdownload && inwindow(when);
    if (isdownload) ++tagged;
    if (shape < 0.005 && isdownload) {
      // A line cut short after the date: counted with an empty file name.
      line = tag + "," + name + "," + datefield;
      file.clear();
      entry = nullptr;
      ++emptynames;
    } else if (shape < 0.006 && isdownload) {
      // A file name with a path in it never leads out of the directories.
      file = "C:\\DL\\" + file;
      line = tag + "," + name + "," + datefield + "," + node + "," + file;
      ++foreignnames;
    } else if (shape < 0.016) {
      // Doubled and leading commas separate like single ones.
      line = ",," + tag + ",," + name + ",," + datefield + ",," + node + ",," + file + ",,";
    } else if (shape < 0.021 && tag == "(U)") {
      // An upload with a long description: more than one read piece.
      line = tag + "," + name + "," + datefield + "," + node + "," + file + ",";
      // At least 18 words of 3 or more letters: always past 99 characters.
      for (std::uint64_t w = 18 + rng.below(6); w > 0; --w) {
        line += words[rng.below(sizeof words / sizeof words[0])];
        line += ' ';
      }
      ++longlines;
    } else {
      line = tag + "," + name + "," + datefield + "," + node + "," + file;
      if (rng.chance(0.3)) line += std::string(",") + protocols[rng.below(5)];
    }
    log.put(line + "\r\n");
    if (!counts) continue;

    ++countedlines;
    counted.put(file + "\n");
    std::uint64_t length = 0;
    bool newname = seennames.try_emplace(file, true).second;
    if (file.find_first_of("/\\:") == std::string::npos) {
      for (std::size_t k = 0; k < o.dirs; ++k) {
        ++lookups.tests;
        if (newname) ++distinctlookups.tests;
        // An empty name makes every path a directory of the list.
        unsigned char what = entry ? entry->kind[k] : file.empty() ? 2 : 0;
        if (what == 2) ++lookups.dirhits;
        if (what == 1) {
          ++lookups.opens;
          ++lookups.hits;
          if (newname) ++distinctlookups.hits;
          length = entry->length[k];
          break;
        }
      }
    }
    total += length;
    auto [it, isnew] = tally.try_emplace(user, std::uint64_t{0}, std::uint64_t{0});
    if (isnew) firstseen.push_back(user);
    it->second.first += 1;
    it->second.second += length;
  }
  log.close();
  counted.close();

  // The user dlboard ranks first: most bytes; on a tie the first seen (the
  // exact order of ties is the program's own affair).
  std::uint32_t top = 0;
  std::uint64_t topbytes = 0, topcount = 0;
  bool any = false;
  for (std::uint32_t user : firstseen) {
    auto [count, bytes] = tally[user];
    if (!any || bytes > topbytes) {
      top = user;
      topbytes = bytes;
      topcount = count;
      any = true;
    }
  }

  output expected(dir + "/expected.txt");
  auto put = [&](const char* key, const std::string& value) {
    expected.put(std::string(key) + "=" + value + "\n");
  };
  put("lines", std::to_string(o.lines));
  put("users", std::to_string(o.users));
  put("dirs", std::to_string(o.dirs));
  put("seed", std::to_string(o.seed));
  put("today", std::to_string(o.year) + "-" + twodigits(o.month) + "-" + twodigits(o.day));
  put("files", std::to_string(filecount));
  put("tagged", std::to_string(tagged));
  put("counted", std::to_string(countedlines));
  put("emptynames", std::to_string(emptynames));
  put("foreignnames", std::to_string(foreignnames));
  put("longlines", std::to_string(longlines));
  put("activeusers", std::to_string(firstseen.size()));
  put("existencetests", std::to_string(lookups.tests));
  put("opens", std::to_string(lookups.opens));
  put("hits", std::to_string(lookups.hits));
  put("dirhits", std::to_string(lookups.dirhits));
  // A run that measures each distinct name once makes only these.
  put("distinctnames", std::to_string(seennames.size()));
  put("distincttests", std::to_string(distinctlookups.tests));
  put("distincthits", std::to_string(distinctlookups.hits));
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.4f",
                lookups.tests ? 1.0 - static_cast<double>(lookups.hits) / lookups.tests : 0.0);
  put("missratio", ratio);
  put("totalbytes", std::to_string(total));
  put("grandtotal", std::to_string(total));
  put("topname", any ? (o.longnames ? longusername(top) : username(top)) : "");
  put("topbytes", std::to_string(topbytes));
  put("topcount", std::to_string(topcount));
  expected.close();
  return 0;
}
