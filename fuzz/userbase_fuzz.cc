// The user base readers: the exclusion file written from any bytes, read in
// reads of any size, against a plain reference that judges the whole file
// at once, each layout's records one after the other.
//
// Input: byte 0 the package (modulo 3), byte 1 the most a read gives at once
// (0: as much as asked), byte 2 the level; the rest is the user base.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "check.h"
#include "logs/mysticusers.h"
#include "logs/synchronetusers.h"
#include "logs/sysoplist.h"
#include "logs/wwivusers.h"
#include "support/fakeconsole.h"
#include "support/memfiles.h"

namespace {

// One layout's verdict on the whole file: fits drops at the first record read as nofit, shown
// rises once a full-length record reads as a user.
struct reference {
  bool fits = true;
  bool shown = false;
  std::vector<userrecord> users;
};

// What the file must give: the list, or nothing when no layout is the one.
bool referencelist(const std::vector<const userlayout*>& layouts, const std::string& bytes,
                   int level, std::string& list) {
  std::vector<reference> judged;
  for (const userlayout* layout : layouts) {
    reference r;
    // The step is a whole record, so the last substr may come out shorter than recordsize; the
    // layout still judges that tail.
    for (std::size_t at = 0; at < bytes.size() && r.fits; at += layout->recordsize) {
      std::string_view record = std::string_view(bytes).substr(at, layout->recordsize);
      // Slots numbered below firstuser are passed over unread, so their bytes can't rule the
      // layout out: with firstnumber 0 and firstuser 1, the record at offset 0 is skipped.
      if (layout->firstnumber + at / layout->recordsize < layout->firstuser) continue;
      userrecord user;
      recordfit fit = layout->read(record, user);
      if (fit == recordfit::nofit) r.fits = false;
      // A cut-off tail can make the layout unfit but never adds a user.
      if (fit == recordfit::user && record.size() == layout->recordsize) {
        r.shown = true;
        r.users.push_back(user);
      }
    }
    judged.push_back(r);
  }
  // Points into judged, which must not grow from here on.
  const reference* chosen = nullptr;
  int shownfitting = 0;
  bool brokenshown = false, anyfits = false;
  for (const reference& r : judged) {
    if (r.fits && r.shown) {
      ++shownfitting;
      chosen = &r;
    }
    brokenshown = brokenshown || (!r.fits && r.shown);
    anyfits = anyfits || r.fits;
  }
  // Two layouts that both fit and show users leave the file ambiguous, so there is no list.
  if (shownfitting > 1) return false;
  // With no user shown, a layout that showed some before breaking refuses the file; otherwise the
  // first that fits, in the caller's order, is taken. An empty file fits every layout and gives an
  // empty list, still true.
  if (!chosen) {
    if (brokenshown || !anyfits) return false;
    for (const reference& r : judged)
      if (!chosen && r.fits) chosen = &r;
  }
  std::unordered_set<std::string> seen;
  for (const userrecord& user : chosen->users) {
    if (user.deleted || user.level < level || user.name.empty()) continue;
    if (user.name.find_first_of("\r\n\x1a") != std::string::npos) continue;
    // Names are recorded only after the filters, so a deleted or low-level record doesn't keep out
    // a later one of the same name.
    if (seen.insert(user.name).second) list += user.name + "\r\n";
  }
  return true;
}

// Status starts at -1, apart from the 0 and 255 the checks expect.
struct runresult {
  int status = -1;
  std::string out;
  std::string rows;
};

runresult runlist(logformat format, const std::string& bytes, std::size_t chunk, int level) {
  memfiles files;
  files.readchunk = chunk;
  files.addfile("/bbs/data/users", bytes);
  runresult result;
  fakeconsole rows;
  sysopsettings settings{format, "data/users", level, std::nullopt};
  sysopcounts counts;
  // Collects the pieces in order and never reports a failed write.
  transferwriter write = [&](std::string_view written, std::string&) {
    result.out += written;
    return true;
  };
  result.status = writesysoplist(settings, files, rows, write, counts);
  result.rows = rows.errors;
  fuzzcheck(files.openinputs() == 0, "the user base is closed");
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  logformat format = static_cast<logformat>(data[0] % 3);
  std::size_t chunk = data[1];
  int level = data[2];
  std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
  std::vector<const userlayout*> layouts;
  switch (format) {
    case logformat::synchronet: layouts = {&synchronettab, &synchronetdat}; break;
    case logformat::mystic: layouts = {&mysticcurrent, &mysticolder}; break;
    case logformat::wwiv: layouts = {&wwivlst}; break;
  }

  // Chunk 0 gives reads as long as asked; this run is the one held against the reference, the
  // other only against it.
  runresult whole = runlist(format, bytes, 0, level);
  runresult pieces = runlist(format, bytes, chunk, level);
  fuzzcheck(whole.status == pieces.status && whole.out == pieces.out && whole.rows == pieces.rows,
            "reads of any size give the same run");
  std::string expected;
  bool listed = referencelist(layouts, bytes, level, expected);
  fuzzcheck(whole.status == (listed ? 0 : 255), "a list exactly when a layout is the one");
  if (!listed) {
    fuzzcheck(whole.out.empty(), "nothing written for a file of no layout");
    // Only the first row is pinned; what follows it is left open.
    fuzzcheck(whole.rows.starts_with("Error reading user base\n"), "the file of no layout named");
    return 0;
  }
  fuzzcheck(whole.out == expected, "the names of the reference, in its order, each once");
  return 0;
}
