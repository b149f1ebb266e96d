// Micro-benchmarks of the inner steps of a run: the line reader, the field
// cutter, the date test, crediting a user at 10^3 and 10^5 users, adding
// and finding file names in the name table at 10^4 and 10^6 names, the
// bulletin row writer, and the whole scan of a log held in memory with no
// download directories (what a run costs beside its file look-ups). Then
// what the look-ups cost on this machine: single system calls, missing and
// found, on whole paths and relative to a directory handle, and lookupsize
// over 20 directories.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bulletin/rankingjson.h"
#include "bulletin/row.h"
#include "platform/files.h"
#include "platform/files-posix.h"
#include "text/fields.h"
#include "text/textfile.h"
#include "tally/dirlist.h"
#include "tally/lookupsize.h"
#include "tally/nametable.h"
#include "tally/reportwindow.h"
#include "tally/scanlog.h"
#include "tally/usertable.h"

namespace {

// A file system whose every input file is the same text held in memory.
struct memoryfiles : filesystem {
  std::string_view text;
  std::size_t offset = 0;

  std::string workingdirectory() override { return "/bbs"; }
  int openinput(const std::string&, inputfailure&) override {
    offset = 0;
    return 3;
  }
  long readinput(int, char* buffer, std::size_t size, std::string&) override {
    std::size_t count = std::min(size, text.size() - offset);
    std::memcpy(buffer, text.data() + offset, count);
    offset += count;
    return static_cast<long>(count);
  }
  void closeinput(int) override {}
  fileidentity inputidentity(int, std::string&) override { return {true, 1, 1}; }
  bool inputlength(int, std::uint64_t& length, std::string&) override {
    length = text.size();
    return true;
  }
  bool seekinput(int, std::uint64_t to, std::string&) override {
    offset = std::min<std::size_t>(static_cast<std::size_t>(to), text.size());
    return true;
  }
  bool shareinput(int) override { return false; }
  int opendirectory(const std::string&) override { return -1; }
  void closedirectory(int) override {}
  listresult listdirectory(const std::string&, std::vector<std::string>&, std::string&) override {
    return listresult::notdirectory;
  }
  std::size_t handlelimit() override { return 1024; }
  measured measureat(int, const char*, std::uint64_t&, std::string&) override {
    return measured::absent;
  }
  int beginreplace(const std::string&, std::string&) override { return -1; }
  bool writereplace(int, std::string_view, std::string&) override { return false; }
  int lockwriting(const std::string&, bool) override { return lockunavailable; }
  void removestaletemps(int) override {}
  void unlockwriting(int) override {}
  bool commitreplace(int, std::string&, ownershiplost&) override { return false; }
  void abandonreplace(int) override {}
  int openappending(const std::string&, std::string&) override { return -1; }
  bool appendinglength(int, std::uint64_t&, std::string&) override { return false; }
  long readappending(int, std::uint64_t, char*, std::size_t, std::string&) override { return -1; }
  bool appendbytes(int, std::string_view, std::string&) override { return false; }
  bool cutappending(int, std::uint64_t, std::string&) override { return false; }
  bool syncappending(int, std::string&) override { return false; }
  bool lockappending(int) override { return false; }
  void closeappending(int) override {}
};

std::uint64_t mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::string username(std::uint64_t i) {
  static const char* const first[] = {"JOHN", "MARY", "DAVE", "LINDA", "MIKE", "SUSAN", "PAUL",
                                      "NANCY"};
  static const char* const rest[] = {"SMI", "THO", "ANDER", "WIL", "MAR", "TIN", "BRO", "KER"};
  std::string name = first[i % 8];
  name += ' ';
  for (std::uint64_t r = i / 8; r > 0 || name.back() == ' '; r /= 8) name += rest[r % 8];
  return name;
}

// Name i in 9 to 16 bytes up to 10^6 users, distinct for every i.
std::string shortusername(std::uint64_t i) {
  static const char* const first[] = {"JOHN", "MARY", "DAVE", "LINDA", "MIKE", "SUSAN", "PAUL",
                                      "NANCY"};
  static const char* const rest[] = {"SMI", "THO", "ANDER", "WIL", "MAR", "TIN", "BRO", "KER"};
  std::string name = first[i % 8];
  name += ' ';
  name += rest[i / 8 % 8];
  name += std::to_string(i / 64);
  return name;
}

// Name i with a city or a group after it, 20 to 30 bytes, as gen
// --longnames makes them; distinct for every i.
std::string longusername(std::uint64_t i) {
  static const char* const additions[] = {" OF NEW YORK CITY NY", " FROM SPRINGFIELD IL",
                                          " / THE ELITE CREW 1991", " [AMIGA USERS GROUP]",
                                          " @ THE DOWNTOWN NODE"};
  std::string name = shortusername(i);
  std::size_t keep = name.size() + 2;
  name += additions[i % 5];
  std::size_t size = 20 + static_cast<std::size_t>((i * 2654435761u >> 8) % 11);
  name.resize(std::min(name.size(), std::max(size, keep)));
  return name;
}

// A log in the form gen writes, of about the given size: CR LF line ends,
// mostly downloads, dates in December 2026.
std::string makelog(std::size_t size) {
  std::string text;
  std::uint64_t state = 42;
  while (text.size() < size) {
    std::uint64_t r = mix(state);
    text += r % 10 < 7 ? "(D)," : "(U),";
    text += username(r % 5000);
    text += ",12-";
    text += static_cast<char>('0' + (r >> 20) % 3);
    text += static_cast<char>('1' + (r >> 24) % 9);
    text += "-2026";
    if ((r >> 28) % 5 < 2) text += " 13:45";
    text += ",";
    text += static_cast<char>('1' + (r >> 32) % 8);
    text += ",GAME";
    text += std::to_string((r >> 36) % 10000);
    text += ".ZIP\r\n";
  }
  return text;
}

void BM_readtextline(benchmark::State& state) {
  std::string log = makelog(4 << 20);
  memoryfiles files;
  files.text = log;
  std::int64_t lines = 0;
  for (auto _ : state) {
    textfile file;
    opentextfile(file, files, "download.txt");
    while (readtextline(file) == linestatus::line) ++lines;
    benchmark::DoNotOptimize(file.linelength);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(log.size()));
  state.SetItemsProcessed(lines);
}
BENCHMARK(BM_readtextline)->Unit(benchmark::kMillisecond);

void BM_nextfield(benchmark::State& state) {
  std::string log = makelog(64 << 10);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < log.size();) {
    std::size_t end = log.find("\r\n", start);
    lines.push_back(std::string_view(log).substr(start, end - start));
    start = end + 2;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    std::string_view line = lines[i++ % lines.size()];
    std::size_t position = 0;
    for (int field = 0; field < 5; ++field) {
      benchmark::DoNotOptimize(nextfield(line, position, ','));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetLabel("5 fields of one log line (the style line's cutter; the scan cuts its own)");
}
BENCHMARK(BM_nextfield);

void BM_inwindow(benchmark::State& state) {
  reportwindow window = makereportwindow({2026, 12, 23});
  const std::string_view dates[] = {"12-05-2026", "11-30-2026 23:59", "10-14-2026", "11-02-2026"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(inwindow(dates[i++ % 4], window));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_inwindow);

// Users already in the table and a Zipf-like order of activity over them
// (as a real log has it), with short names (9 to 16 bytes) or long ones (20
// to 30). The drawn names stand end to end, as the scan hands them over in
// a batch, so reading them is not what is timed.
struct creditsetup {
  usertable table;
  std::string drawn;
  std::vector<std::size_t> ends;
  creditsetup(std::size_t users, bool longnames) {
    std::vector<std::string> names;
    names.reserve(users);
    for (std::size_t i = 0; i < users; ++i) {
      std::size_t n = i * 7919 % users;
      names.push_back(longnames ? longusername(n) : shortusername(n));
    }
    for (const std::string& name : names) credituser(table, name, 1);
    // Zipf-like draws: rank = users^u - 1 for u even in [0, 1).
    constexpr std::size_t draws = 1 << 20;
    ends.reserve(draws);
    std::uint64_t seed = 7;
    for (std::size_t d = 0; d < draws; ++d) {
      double u = static_cast<double>(mix(seed) >> 11) * 0x1.0p-53;
      double rank = std::pow(static_cast<double>(users), u) - 1.0;
      drawn += names[static_cast<std::size_t>(rank) % users];
      ends.push_back(drawn.size());
    }
  }
  std::string_view name(std::size_t draw) const {
    std::size_t start = draw == 0 ? 0 : ends[draw - 1];
    return std::string_view(drawn).substr(start, ends[draw] - start);
  }
};

// Crediting one entry at a time, each user found when it is credited.
void BM_credituser(benchmark::State& state) {
  creditsetup setup(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    credituser(setup.table, setup.name(i), 123456);
    i = (i + 1) & (setup.ends.size() - 1);
  }
  benchmark::DoNotOptimize(setup.table.grandtotal);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(state.range(1) ? "names of 20 to 30 bytes" : "names of 9 to 16 bytes");
}
BENCHMARK(BM_credituser)
    ->ArgNames({"users", "long"})
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({1000000, 1});

// Crediting as the tally does it: each user hashed 32 entries ahead and its
// index slot fetched, the record the slot leads to fetched 16 ahead.
void BM_credituserahead(benchmark::State& state) {
  creditsetup setup(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  constexpr std::size_t ring = 32, ahead = 16;
  std::size_t mask = setup.ends.size() - 1;
  std::uint64_t hashes[ring];
  for (std::size_t d = 0; d < ring; ++d) {
    hashes[d] = userhash(setup.name(d));
    fetchuserslot(setup.table, hashes[d]);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    fetchuserrecord(setup.table, hashes[(i + ahead) % ring]);
    credituser(setup.table, setup.name(i), hashes[i % ring], 123456);
    hashes[i % ring] = userhash(setup.name((i + ring) & mask));
    fetchuserslot(setup.table, hashes[i % ring]);
    i = (i + 1) & mask;
  }
  benchmark::DoNotOptimize(setup.table.grandtotal);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(state.range(1) ? "names of 20 to 30 bytes" : "names of 9 to 16 bytes");
}
BENCHMARK(BM_credituserahead)
    ->ArgNames({"users", "long"})
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({1000000, 1});

// File names as a log has them: DOS 8.3 names, all distinct.
std::vector<std::string> distinctfilenames(std::size_t count) {
  static const char* const stems[] = {"PKZ", "GAME", "DOOM", "ARJ", "UTIL", "TREK"};
  static const char* const extensions[] = {".ZIP", ".ARJ", ".LZH", ".EXE"};
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = stems[i % 6];
    std::string digits = std::to_string(i / 6);
    name.append(8 - std::min<std::size_t>(8, name.size() + digits.size()), '0');
    name += digits;
    name += extensions[(i / 7) % 4];
    names.push_back(std::move(name));
  }
  return names;
}

// Filling a name table with that many new names; the time is per name.
void BM_addname(benchmark::State& state) {
  std::vector<std::string> names = distinctfilenames(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    nametable table;
    bool added = false;
    for (const std::string& name : names) benchmark::DoNotOptimize(addname(table, name, added));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_addname)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Finding names already in a table of that many, in a random order (the
// scan's usual case: a popular name met again).
void BM_findname(benchmark::State& state) {
  std::size_t count = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> names = distinctfilenames(count);
  nametable table;
  bool added = false;
  for (const std::string& name : names) addname(table, name, added);
  std::vector<std::uint32_t> order(1 << 20);
  std::uint64_t seed = 11;
  for (std::uint32_t& o : order) o = static_cast<std::uint32_t>(mix(seed) % count);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(findname(table, names[order[i++ & (order.size() - 1)]]));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_findname)->Arg(10000)->Arg(1000000);

void BM_appendrow(benchmark::State& state) {
  userrec user;
  user.count = 4711;
  user.bytes = 123456789;
  user.name = "JOHN SMITHANDERSON";
  styleline style{"@X0F", "@X0B", "@X0E", "@X0A", "@X0C", "@X09", "@X08", "X\n"};
  std::string out;
  std::uint64_t rank = 1;
  for (auto _ : state) {
    out.clear();
    appendrow(out, rank++ % 20 + 1, user, style, 12.34f, 2, barchars[1]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_appendrow);

// The JSON ranking of N ranked users with names of 8 to 30 characters, one
// in ten with a letter above 127: every user is written, not only toplimit.
void BM_rankingjson(benchmark::State& state) {
  usertable table;
  std::size_t users = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i < users; ++i) {
    userrec user;
    user.name = "USER " + std::to_string(i * 2654435761u % 1000000007u);
    user.name.append(i % 23, 'x');
    if (i % 10 == 0) user.name += "\x81";
    user.bytes = static_cast<std::uint32_t>((users - i) * 4096);
    user.count = static_cast<std::uint32_t>(users - i);
    table.grandtotal += user.bytes;
    table.entries.push_back(std::move(user));
  }
  rankingheader header{"dlboard", "1.0.0", {2026, 12, 25}, makereportwindow({2026, 12, 25}).dates};
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string json = rankingjson(header, table);
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * users));
}
BENCHMARK(BM_rankingjson)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole scan of a 4 MiB log with no download directories: reading,
// cutting, the date test and crediting, everything but the look-ups. With
// Counts the lines the scan reports.
struct linecount : scanprogress {
  explicit linecount(std::int64_t& lines) : lines(lines) {}
  void linescanned() override { ++lines; }
  std::int64_t& lines;
};

// argument 0 the downloads (seven lines in ten) are counted; with 1 the
// window lies a year later and no line is; with 2 they are counted against
// an exclusion list of 10^5 names that holds none of the log's users, so
// every counted line pays a look-up in it; with 3 against a list of two
// names, as a BBS has.
void BM_scanlog(benchmark::State& state) {
  std::string log = makelog(4 << 20);
  memoryfiles files;
  files.text = log;
  dirlist list;
  exclusions excluded;
  if (state.range(0) == 2) {
    for (int i = 0; i < 100000; ++i) excluded.names.insert("GUEST" + std::to_string(i));
  }
  if (state.range(0) == 3) {
    excluded.names.insert("SYSOP");
    excluded.names.insert("GUEST");
  }
  reportwindow window = makereportwindow({state.range(0) == 1 ? 2027 : 2026, 12, 23});
  std::int64_t lines = 0;
  for (auto _ : state) {
    textfile file;
    opentextfile(file, files, "download.txt");
    usertable table;
    linecount count(lines);
    lookupfailure failure;
    scanlog(&file, {window, "(D)", excluded}, {list, files}, table, count, failure);
    benchmark::DoNotOptimize(table.grandtotal);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(log.size()));
  state.SetItemsProcessed(lines);
}
BENCHMARK(BM_scanlog)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A scratch BBS of 20 download directories under /tmp, made once and made
// the working directory: files/d01/ ... files/d20/, with HIT.ZIP (1234
// bytes) in files/d20/ only, and dlpath.txt listing the directories.
const std::string& scratchbbs() {
  // Never destroyed: the clean-up at exit still needs the name.
  static const std::string* const dir = new std::string([] {
    char name[] = "/tmp/dlboard-micro-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    std::string root = name;
    std::string list;
    mkdir((root + "/files").c_str(), 0755);
    for (int k = 1; k <= 20; ++k) {
      char prefix[32];
      std::snprintf(prefix, sizeof prefix, "files/d%02d/", k);
      mkdir((root + "/" + prefix).c_str(), 0755);
      list += prefix;
      list += "\r\n";
    }
    int fd = open((root + "/files/d20/HIT.ZIP").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0 || ftruncate(fd, 1234) != 0) std::abort();
    close(fd);
    fd = open((root + "/dlpath.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0 || write(fd, list.data(), list.size()) != static_cast<ssize_t>(list.size())) {
      std::abort();
    }
    close(fd);
    if (chdir(root.c_str()) != 0) std::abort();
    std::atexit([] {
      std::string command = "rm -rf '" + scratchbbs() + "'";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "micro: cannot clean up\n");
    });
    return root;
  }());
  return *dir;
}

// The cost of entering the kernel at all.
void BM_call_getppid(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(getppid());
}
BENCHMARK(BM_call_getppid);

// One existence test or open, missing or found: 0 stat on the whole path,
// 1 fstatat relative to a handle of the directory, 2 open on the whole
// path, 3 openat relative to the handle; and two other existence tests
// relative to the handle: 4 statx asking for the type alone, 5 faccessat.
void BM_call_lookup(benchmark::State& state, const char* name) {
  scratchbbs();
  int dir = open("files/d20/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::string whole = std::string("files/d20/") + name;
  struct stat st {};
  struct statx sx {};
  long form = state.range(0);
  for (auto _ : state) {
    int result = 0;
    switch (form) {
      case 0: result = stat(whole.c_str(), &st); break;
      case 1: result = fstatat(dir, name, &st, 0); break;
      case 2: result = open(whole.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); break;
      case 3: result = openat(dir, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC); break;
      case 4: result = statx(dir, name, AT_STATX_DONT_SYNC, STATX_TYPE, &sx); break;
      case 5: result = faccessat(dir, name, F_OK, 0); break;
    }
    if ((form == 2 || form == 3) && result >= 0) close(result);
    benchmark::DoNotOptimize(result);
  }
  close(dir);
  static const char* const labels[] = {"stat, whole path",  "fstatat, relative",
                                       "open, whole path",  "openat, relative",
                                       "statx type, relative", "faccessat, relative"};
  state.SetLabel(labels[form]);
}
BENCHMARK_CAPTURE(BM_call_lookup, miss, "NOPE.ZIP")->DenseRange(0, 5);
BENCHMARK_CAPTURE(BM_call_lookup, hit, "HIT.ZIP")->DenseRange(0, 3);

// lookupsize over the 20 directories: a name found in none (20 existence
// tests), and one found in the last (20 tests, then open, length, close).
void BM_lookupsize(benchmark::State& state, const char* name) {
  scratchbbs();
  posixfiles files;
  dirlist list;
  if (loaddirlist(list, files, "dlpath.txt") != dirliststatus::loaded) std::abort();
  std::string path;
  std::uint64_t length = 0;
  lookupfailure failure;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookupsize(list, files, name, path, length, failure));
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK_CAPTURE(BM_lookupsize, nowhere, "NOPE.ZIP");
BENCHMARK_CAPTURE(BM_lookupsize, inlast, "HIT.ZIP");

}  // namespace
