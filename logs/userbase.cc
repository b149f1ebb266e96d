#include "logs/userbase.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "logs/mysticusers.h"
#include "logs/synchronetusers.h"
#include "logs/wwivusers.h"
#include "text/directoryof.h"

namespace {

// A user base as the board's data directory holds it: name in directory
// (empty: the data directory itself).
struct placedfile {
  std::string_view directory;
  std::string_view name;
};

struct package {
  std::string_view name;
  std::span<const placedfile> files;           // the first there is read
  std::span<const userlayout* const> layouts;  // the first of equals is taken
};

constexpr placedfile synchronetfiles[] = {{"user", "user.tab"}, {"user", "user.dat"}};
constexpr placedfile mysticfiles[] = {{"", "users.dat"}};
constexpr placedfile wwivfiles[] = {{"", "user.lst"}};
const userlayout* const synchronetlayouts[] = {&synchronettab, &synchronetdat};
const userlayout* const mysticlayouts[] = {&mysticcurrent, &mysticolder};
const userlayout* const wwivlayouts[] = {&wwivlst};

package packageof(logformat format) {
  switch (format) {
    case logformat::synchronet: return {packagename(format), synchronetfiles, synchronetlayouts};
    case logformat::mystic: return {packagename(format), mysticfiles, mysticlayouts};
    case logformat::wwiv: break;
  }
  return {packagename(format), wwivfiles, wwivlayouts};
}

std::string placedpath(std::string_view directory, const placedfile& file) {
  return joinpath(file.directory.empty() ? std::string(directory)
                                         : joinpath(directory, file.directory),
                  file.name);
}

// The user base at path: the file itself or the one its directory holds.
userbasestatus openuserbase(const package& board, const std::string& path, filesystem& files,
                            inputhandle& input, userbase& base) {
  base.path = path;
  inputfailure failure;
  input = openheldinput(files, path, failure);
  if (input.held()) return userbasestatus::read;
  std::vector<std::string> names;
  std::string listerror;
  if (files.listdirectory(path, names, listerror) == listresult::notdirectory) {
    base.error = failure.error;
    return userbasestatus::cannotopen;
  }
  std::string lookedfor;
  for (const placedfile& file : board.files) {
    base.path = placedpath(path, file);
    input = openheldinput(files, base.path, failure);
    if (input.held()) return userbasestatus::read;
    // One that is there but does not open is not passed over for an older
    // one that would name yesterday's sysops.
    if (!failure.missing) {
      base.error = failure.error;
      return userbasestatus::cannotopen;
    }
    lookedfor += (lookedfor.empty() ? "no " : " or ") + placedpath("", file);
  }
  base.path = path;
  base.error = lookedfor + " in the directory";
  return userbasestatus::notfound;
}

// One layout tried on the file's records as they are read.
struct trial {
  const userlayout* layout = nullptr;
  std::uint64_t next = 0;    // where the next record starts
  bool fits = true;
  bool shown = false;        // a record of a user has been read
  std::uint64_t failed = 0;  // the number of the record that does not fit
  std::vector<useraccount> users;
};

// Judges the records of t that bytes (the file's from offset start on)
// hold whole, and at the end of the file the one cut short after them.
void judge(trial& t, std::string_view bytes, std::uint64_t start, bool atend) {
  const userlayout& layout = *t.layout;
  std::uint64_t end = start + bytes.size();
  while (t.fits && (t.next + layout.recordsize <= end || (atend && t.next < end))) {
    std::string_view record = bytes.substr(t.next - start, layout.recordsize);
    std::uint64_t number = layout.firstnumber + t.next / layout.recordsize;
    t.next += record.size();
    if (number < layout.firstuser) continue;
    userrecord user;
    switch (layout.read(record, user)) {
      case recordfit::nofit:
        t.fits = false;
        t.failed = number;
        break;
      case recordfit::user:
        if (record.size() < layout.recordsize) break;
        t.shown = true;
        t.users.push_back({number, std::move(user)});
        break;
      case recordfit::empty: break;
    }
  }
}

// The layout the file is of, or nullptr with base.error saying why none is.
// A layout whose records hold no user cannot say which it is: where one
// layout holds users, the others must hold none or be ruled out. A layout
// that held users until a record ruled it out says what the file is: that
// record is at fault, and the file is not taken for one without users.
trial* chooselayout(std::vector<trial>& trials, const package& board, userbase& base) {
  trial* chosen = nullptr;
  const trial* broken = nullptr;
  bool anyfits = false;
  for (trial& t : trials) {
    anyfits = anyfits || t.fits;
    if (!t.fits) {
      if (!broken || (t.shown && !broken->shown) ||
          (t.shown == broken->shown && t.failed > broken->failed))
        broken = &t;
      continue;
    }
    if (!t.shown) continue;
    if (chosen) {
      base.error = "the records fit two layouts of " + std::string(board.name) + "'s user base";
      return nullptr;
    }
    chosen = &t;
  }
  if (!chosen && broken && (!anyfits || broken->shown)) {
    base.error = "record " + std::to_string(broken->failed) + " fits no layout of " +
                 std::string(board.name) + "'s user base";
    return nullptr;
  }
  for (trial& t : trials)
    if (!chosen && t.fits) chosen = &t;
  return chosen;
}

// Large plain reads: a user base is read in well under a second.
constexpr std::size_t readsize = 256 * 1024;

}  // namespace

userbasestatus readuserbase(logformat format, const std::string& path, filesystem& files,
                            userbase& base) {
  base = {};
  package board = packageof(format);
  inputhandle input;
  userbasestatus opened = openuserbase(board, path, files, input, base);
  if (opened != userbasestatus::read) return opened;

  std::vector<trial> trials;
  for (const userlayout* layout : board.layouts) trials.emplace_back().layout = layout;
  auto anyfits = [&] {
    return std::any_of(trials.begin(), trials.end(), [](const trial& t) { return t.fits; });
  };
  // Only the records not yet judged by every layout still fitting are kept.
  std::vector<char> buffer(readsize);
  std::string bytes;
  std::uint64_t start = 0;
  bool atend = false;
  while (!atend && anyfits()) {
    long got = files.readinput(input.get(), buffer.data(), buffer.size(), base.error);
    if (got < 0) return userbasestatus::readerror;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
    atend = got == 0;
    std::uint64_t judged = start + bytes.size();
    for (trial& t : trials) {
      if (!t.fits) continue;
      judge(t, bytes, start, atend);
      judged = std::min(judged, t.next);
    }
    bytes.erase(0, static_cast<std::size_t>(judged - start));
    start = judged;
  }
  std::uint64_t size = start + bytes.size();
  input.reset();

  trial* chosen = chooselayout(trials, board, base);
  if (!chosen) return userbasestatus::nofit;
  base.layout = chosen->layout;
  base.users = std::move(chosen->users);
  std::uint64_t whole = size / base.layout->recordsize;
  if (base.layout->firstnumber + whole >= base.layout->firstuser)
    base.cutshort = static_cast<std::size_t>(size % base.layout->recordsize);
  return userbasestatus::read;
}

std::vector<std::string> userbasefiles(logformat format, const std::string& path) {
  std::vector<std::string> paths{path};
  for (const placedfile& file : packageof(format).files) paths.push_back(placedpath(path, file));
  return paths;
}
