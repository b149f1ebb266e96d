/*
 * Gives a test a directory of its own and a few helpers for dates, path forms and listings. A
 * constructor makes the directory and keeps its path in root, the member functions that take a
 * name resolve it against root through path(), and the destructor removes the whole tree. Files
 * are written and read in binary, so line ends and control bytes come back as they were set down.
 */
#include "scratch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifdef _WIN32
// No mkdtemp on Windows: a new name in the temporary directory, made at once.
scratchdir::scratchdir() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  // create_directory returns false for a name already taken as well as on an error; either way
  // another name is drawn, and only a thousand misses in a row abort.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // A name of one length, as mkdtemp gives: tests count bytes of paths.
    char name[32];
    std::snprintf(name, sizeof name, "boardtest.%08x", static_cast<unsigned>(random()));
    std::error_code error;
    if (std::filesystem::create_directory(base / name, error)) {
      root = (base / name).string();
      return;
    }
  }
  std::abort();
}
#else
// An empty TMPDIR counts as unset, since the pattern would otherwise start at the file system's
// root.
scratchdir::scratchdir() : scratchdir([] {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp");
}()) {}

scratchdir::scratchdir(const std::string& base) {
  std::string pattern = base + "/boardtest.XXXXXX";
  // mkdtemp writes the chosen name over the six X's in place, so pattern is the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) std::abort();
  root = pattern;
}
#endif

scratchdir::~scratchdir() {
  std::error_code ignored;
  // Give back permissions a test took away so everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(
           root, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // A directory gets its permissions back before the increment tries to enter it. Symlinks are
    // left out because permissions() follows them and would change a target that may lie outside
    // the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(root, ignored);
}

std::string scratchdir::path(std::string_view name) const { return root + "/" + std::string(name); }

void scratchdir::write(std::string_view name, std::string_view bytes) const {
  std::filesystem::path file = path(name);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void scratchdir::mkdir(std::string_view name) const { std::filesystem::create_directories(path(name)); }

std::string scratchdir::read(std::string_view name) const {
  std::ifstream in(path(name), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream all;
  // For an empty file this insertion sets failbit on all, but str() still gives the empty string.
  all << in.rdbuf();
  return all.str();
}

bool scratchdir::exists(std::string_view name) const {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a dangling symlink counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path(name), ignored));
}

std::string scratchdir::rooted(std::string_view text) const {
  std::string result(text);
  const std::string mark = "<root>";
#ifdef _WIN32
  // The programs join the names of the working directory's files with '\\'.
  for (const char* name : {"/dlboard.cfg", "/ulboard.cfg", "/dlboard.exc", "/ulboard.exc",
                           "/graph/dndat", "/graph/updat"}) {
    // This runs while the marks are still in the text: "<root>/graph/dndat" becomes
    // "<root>\graph\dndat". As the new text has no '/' after the mark, searching again from the
    // same place cannot match it.
    std::string from = mark + name;
    std::string to = mark + hostform(name);
    std::replace(to.begin(), to.end(), '/', '\\');
    for (std::size_t at = result.find(from); at != std::string::npos; at = result.find(from, at)) {
      result.replace(at, from.size(), to);
    }
  }
#endif
  // The search goes on behind the inserted path: with root "/tmp/b", "<root>/a" becomes "/tmp/b/a"
  // and the next search starts at 6.
  for (std::size_t at = result.find(mark); at != std::string::npos;
       at = result.find(mark, at + root.size())) {
    result.replace(at, mark.size(), root);
  }
  return result;
}

std::string logdate(int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
  return text;
}

calendardate localtoday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts from 1900 and tm_mon from 0, while calendardate is filled with the full year
  // and months from 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string todaylogdate() {
  calendardate today = localtoday();
  return logdate(today.year, today.month, today.day);
}

std::string hostform(std::string dospath) {
#ifndef _WIN32
  std::replace(dospath.begin(), dospath.end(), '\\', '/');
#endif
  return dospath;
}

std::vector<std::string> listing(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  // When the directory cannot be opened, the iterator made with error equals the end one, so the
  // loop does not run and the list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
