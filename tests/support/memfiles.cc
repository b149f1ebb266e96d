/*
 * Implements the filesystem interface on maps in memory, with faults and a kill that a test can
 * set. A path is normalised by absolute, has its links followed by resolved, and the key that
 * results finds its memnode in nodes. Opening adds a record to a vector and returns its index as
 * the handle; closing only marks the record, so a stale handle is noticed and ends the process. A
 * replacement gathers its bytes apart and reaches nodes at its commit, while an append changes the
 * node at once. Writes, commits, appends, cuts and syncs first pass through step, which can end
 * the run there.
 */
#include "support/memfiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A handle used after it was closed, or never opened: the code under test
// is wrong, so stop at once with the reason (a fuzzer records it as a crash).
[[noreturn]] void badhandle() {
  std::fprintf(stderr, "memfiles: bad handle use\n");
  std::abort();
}

std::string parentof(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // "/bbs/log.txt" gives "/bbs", and "/bbs" gives "/". A trailing slash counts as a separator too,
  // so adddirectory strips it before it climbs.
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

bool memfiles::parentisdirectory(const std::string& key, std::string& error) const {
  // An empty key, from a path that cannot name anything, is reported like a missing directory.
  // find follows links, so a link to a directory serves as a parent.
  const memnode* parent = key.empty() ? nullptr : find(parentof(key));
  if (!parent) {
    error = "No such file or directory";
    return false;
  }
  if (parent->type != memnode::kind::directory) {
    error = "Not a directory";
    return false;
  }
  return true;
}

std::string memfiles::absolute(const std::string& path) const {
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  std::string whole = path[0] == '/' ? path : cwd + "/" + path;
#ifdef _WIN32
  // Windows takes '\\' and '/' alike.
  std::replace(whole.begin(), whole.end(), '\\', '/');
#endif
  // Parts are resolved by text alone: with cwd "/bbs", "a/../log.txt" pushes "bbs" and "a", drops
  // "a" at "..", and ends as "/bbs/log.txt". A ".." at the root stays at the root, and doubled
  // slashes leave empty parts that are skipped.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t stop = whole.find('/', start);
    if (stop == std::string::npos) stop = whole.size();
    std::string part = whole.substr(start, stop - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = stop + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  if (result.empty()) return "/";
  // The trailing slash is kept because find takes it as a demand for a directory.
  if (whole.back() == '/') result += '/';
  return result;
}

std::string memfiles::resolved(const std::string& path) const {
  std::string key = absolute(path);
  // Each link met is replaced by where it leads, the path's first parts
  // first; at most 40, as the system follows.
  for (int followed = 0; !key.empty() && followed <= 40; ++followed) {
    bool replaced = false;
    for (std::size_t end = 1; end <= key.size() && !replaced; ++end) {
      // Tries only prefixes that end at a whole part: for "/bbs1/graph/dndat1" these are "/bbs1",
      // "/bbs1/graph" and the full path.
      if (end < key.size() && key[end] != '/') continue;
      auto link = links.find(key.substr(0, end));
      if (link == links.end()) continue;
      std::string target = link->second;
      // A relative target starts from the link's own directory: "../GRAPH" at "/bbs1/graph"
      // becomes "/bbs1/../GRAPH", which absolute turns into "/GRAPH". The rest of the key is then
      // put back behind it, and the search starts again from the front, as the target may hold
      // links itself.
      if (target.empty() || target[0] != '/') target = parentof(link->first) + "/" + target;
      key = absolute(target + key.substr(end));
      replaced = true;
    }
    if (!replaced) return key;
  }
  // Reached when the 41st round still met a link, as in a loop. The empty key makes find report
  // nothing there.
  return {};
}

const memnode* memfiles::find(const std::string& path) const {
  // The root has no entry in nodes, since adddirectory stops before it; this node stands in for
  // it.
  static const memnode root{memnode::kind::directory, {}, 0};
  std::string key = resolved(path);
  if (key.empty()) return nullptr;
  if (key == "/") return &root;
  bool mustbedirectory = key.back() == '/';
  if (mustbedirectory) key.pop_back();
  auto it = nodes.find(key);
  if (it == nodes.end()) return nullptr;
  // "/bbs/log.txt/" finds nothing when log.txt is a regular file.
  if (mustbedirectory && it->second.type != memnode::kind::directory) return nullptr;
  return &it->second;
}

std::string memfiles::contents(const std::string& path) const {
  const memnode* node = find(path);
  return node && node->type == memnode::kind::regular ? node->bytes : "<missing>";
}

std::vector<std::string> memfiles::listing(const std::string& path) const {
  std::vector<std::string> names;
  const memnode* node = find(path);
  if (!node || node->type != memnode::kind::directory) return names;
  std::string prefix = resolved(path);
  // With the slash, a listing of "/bbs/graph" does not pick up "/bbs/graph2".
  if (prefix.back() != '/') prefix += '/';
  // The map is sorted, so the entries inside the directory stand together.
  for (auto it = nodes.lower_bound(prefix); it != nodes.end() && it->first.starts_with(prefix);
       ++it) {
    // Another slash after the prefix means the entry lies deeper: "/bbs/graph/dndat1" is no direct
    // entry of "/bbs".
    if (it->first.find('/', prefix.size()) == std::string::npos) {
      names.push_back(it->first.substr(prefix.size()));
    }
  }
  for (auto it = links.lower_bound(prefix); it != links.end() && it->first.starts_with(prefix);
       ++it) {
    if (it->first.find('/', prefix.size()) == std::string::npos)
      names.push_back(it->first.substr(prefix.size()));
  }
  // Links come from a map of their own and were added behind the nodes, so the two sorted runs
  // need merging.
  std::sort(names.begin(), names.end());
  return names;
}

void memfiles::adddirectory(const std::string& path) {
  std::string key = absolute(path);
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  // Climbs from the directory to the root: "/bbs/graph" is made first, then "/bbs".
  while (key != "/") {
    memnode& node = nodes[key];
    // The lookup above creates a missing node as a regular one with serial 0, so that case is
    // caught here. A directory that exists already keeps its serial, and with it its identity.
    if (node.type != memnode::kind::directory || node.serial == 0) {
      node.type = memnode::kind::directory;
      node.serial = ++serials;
    }
    key = parentof(key);
  }
}

void memfiles::addfile(const std::string& path, std::string bytes) {
  std::string key = absolute(path);
  adddirectory(parentof(key));
  // Adding a file over an existing one gives it a new serial, so it counts as a different file.
  nodes[key] = memnode{memnode::kind::regular, std::move(bytes), ++serials};
}

void memfiles::addsparsefile(const std::string& path, std::uint64_t length) {
  addfile(path, "");
  // Only measureat looks at this length; reads and inputlength go by the bytes, of which there are
  // none.
  nodes[absolute(path)].length = length;
}

void memfiles::addhardlink(const std::string& path, const std::string& existing) {
  const memnode* node = find(existing);
  if (!node || node->type != memnode::kind::regular) std::abort();  // the test is wrong
  // The copy takes the serial along, which makes both names the same file to inputidentity and
  // placeofoutput. The bytes are separate from here on.
  memnode copy = *node;
  std::string key = absolute(path);
  adddirectory(parentof(key));
  nodes[key] = std::move(copy);
}

void memfiles::addother(const std::string& path) {
  std::string key = absolute(path);
  adddirectory(parentof(key));
  nodes[key] = memnode{memnode::kind::other, {}, ++serials};
}

void memfiles::addlink(const std::string& path, const std::string& target) {
  std::string key = absolute(path);
  adddirectory(parentof(key));
  // The target is kept as given and looked up only when the link is followed, so it may be added
  // later than the link.
  links[key] = target;
}

std::size_t memfiles::openinputs() const {
  return static_cast<std::size_t>(
      std::count_if(inputs.begin(), inputs.end(), [](const meminput& in) { return in.open; }));
}

std::size_t memfiles::opendirectories() const {
  return static_cast<std::size_t>(std::count(dirsopen.begin(), dirsopen.end(), true));
}

std::size_t memfiles::openoutputs() const {
  return static_cast<std::size_t>(
      std::count_if(outputs.begin(), outputs.end(), [](const memoutput& out) { return out.open; }));
}

std::string memfiles::workingdirectory() { return cwd; }

int memfiles::openinput(const std::string& path, inputfailure& failure) {
  ++opens;
  const memnode* node = find(path);
  // A missing file is still reported as missing, even at refusepath. The comparison is with the
  // normalised path, so refusepath must be absolute here: "/bbs/log.txt", not "log.txt".
  if (node && !refusepath.empty() && absolute(path) == refusepath) {
    failure = {"Permission denied", false};
    return -1;
  }
  if (!node) {
    // The flag is set only for a file that is not there, which sets this failure apart from the
    // others.
    failure = {"No such file or directory", true};
    return -1;
  }
  if (node->type != memnode::kind::regular) {
    failure = {node->type == memnode::kind::directory ? "Is a directory" : "Not a regular file",
               false};
    return -1;
  }
  // The record holds the path with its links followed, so failreadpath must name the file itself
  // and not a link to it.
  std::string key = resolved(path);
  inputs.push_back({key, 0, true});
  return static_cast<int>(inputs.size() - 1);
}

long memfiles::readinput(int handle, char* buffer, std::size_t size, std::string& error) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= inputs.size()) badhandle();
  meminput& in = inputs[static_cast<std::size_t>(handle)];
  if (!in.open) badhandle();  // a read after close
  // Runs before the node is looked up, so bytes the callback adds already count for this read.
  if (onread) onread(in.path);
  const std::string& bytes = nodes.at(in.path).bytes;
  std::size_t limit = bytes.size();
  // A fault set beyond the end of the file does not fire. One exactly at the end does, in place of
  // the usual 0 for end of file.
  if (in.path == failreadpath && failreadat <= bytes.size()) {
    if (in.offset >= failreadat) {
      error = "Input/output error";
      return -1;
    }
    // Bytes before the fault are still given: with failreadat 10 and reads of 8 from a longer
    // file, the results are 8, 2 and then -1.
    limit = failreadat;
  }
  // The inner min keeps the unsigned subtraction from wrapping when a seek, or a file that shrank,
  // leaves the offset past the limit; the read then gives 0.
  std::size_t take = std::min(size, limit - std::min(limit, in.offset));
  if (readchunk != 0) take = std::min(take, readchunk);
  if (take > 0) std::memcpy(buffer, bytes.data() + in.offset, take);
  in.offset += take;
  return static_cast<long>(take);
}

fileidentity memfiles::inputidentity(int handle, std::string& error) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= inputs.size()) badhandle();
  const meminput& in = inputs[static_cast<std::size_t>(handle)];
  if (!in.open) badhandle();
  if (noidentities) {
    error = "Function not implemented";
    return {};
  }
  // The middle value is the same in every identity given here, so the serial alone tells files
  // apart.
  return {true, 1, nodes.at(in.path).serial};
}

void memfiles::closeinput(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= inputs.size()) badhandle();
  meminput& in = inputs[static_cast<std::size_t>(handle)];
  if (!in.open) badhandle();  // closed twice
  in.open = false;
}

int memfiles::opendirectory(const std::string& path) {
  const memnode* node = find(path);
  if (!node || node->type != memnode::kind::directory) return -1;
  if (mostdirsopen != 0 && opendirectories() >= mostdirsopen) return nohandleleft;
  std::string key = resolved(path);
  // measureat puts a slash and the name behind this path, so it is stored without one.
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  dirs.push_back(key);
  dirsopen.push_back(true);
  return static_cast<int>(dirs.size() - 1);
}

listresult memfiles::listdirectory(const std::string& path, std::vector<std::string>& names,
                                   std::string& error) {
  // Cleared first, so a failed listing leaves no names from an earlier call.
  names.clear();
  const memnode* node = find(path);
  if (!node || node->type != memnode::kind::directory) return listresult::notdirectory;
  // Both sides are normalised, so refusepath may be relative to cwd for a listing.
  if (!refusepath.empty() && absolute(path) == absolute(refusepath)) {
    error = "Permission denied";
    return listresult::failed;
  }
  names = listing(path);
  return listresult::listed;
}

void memfiles::closedirectory(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= dirs.size()) badhandle();
  if (!dirsopen[static_cast<std::size_t>(handle)]) badhandle();  // closed twice
  dirsopen[static_cast<std::size_t>(handle)] = false;
}

std::size_t memfiles::handlelimit() { return limit; }

measured memfiles::measureat(int dirhandle, const char* name, std::uint64_t& length,
                             std::string&) {
  {
    // The lock covers the count alone and is released before the look-up, so threads search side
    // by side. Nothing may change nodes, links or dirs meanwhile.
    std::lock_guard<std::mutex> guard(lookuplock);
    ++lookups;
  }
  std::string path;
  if (dirhandle == workingdirhandle) {
    path = name;
  } else {
    if (dirhandle < 0 || static_cast<std::size_t>(dirhandle) >= dirs.size()) badhandle();
    if (!dirsopen[static_cast<std::size_t>(dirhandle)]) badhandle();  // used after close
    if (*name == '\0') return measured::absent;  // the directory itself never opens
    path = dirs[static_cast<std::size_t>(dirhandle)] + "/" + name;
  }
  const memnode* node = find(path);
  if (!node || node->type != memnode::kind::regular) return measured::absent;
  length = node->length != 0 ? node->length : node->bytes.size();
  return measured::found;
}

int memfiles::beginreplace(const std::string& path, std::string& error) {
  std::string key = absolute(path);
  if (!parentisdirectory(key, error)) return -1;
  const memnode* node = find(key);
  if (node && node->type == memnode::kind::directory) {
    error = "Is a directory";
    return -1;
  }
  // Nothing in nodes changes yet: until the commit, readers of the target see its old bytes.
  outputs.push_back({key, {}, true});
  return static_cast<int>(outputs.size() - 1);
}

bool memfiles::writereplace(int handle, std::string_view data, std::string& error) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= outputs.size()) badhandle();
  memoutput& out = outputs[static_cast<std::size_t>(handle)];
  if (!out.open) badhandle();
  if (!step()) {
    error = "killed";
    return false;
  }
  if (out.target == failwritepath && !failcommit &&
      out.bytes.size() + data.size() > failwriteat) {
    // Takes what still fits: with failwriteat 10, 7 bytes held and 5 arriving, 3 are added and the
    // write fails. The handle stays open, so the caller still has to abandon it.
    out.bytes.append(data.substr(0, failwriteat - std::min(failwriteat, out.bytes.size())));
    error = failerror;
    return false;
  }
  out.bytes.append(data);
  return true;
}

int memfiles::lockwriting(const std::string& directory, bool wait) {
  lockdirectory = directory;
  if (lockfault != 0) return lockfault;
  // Nothing ever blocks here: a caller that asks to wait gets the lock at once. Clearing the flag
  // makes busy a single answer, so a second try gets the lock as well.
  if (lockheldbyanother && !wait) {
    lockheldbyanother = false;
    return lockbusy;
  }
  ++locks;
  return 0;
}

void memfiles::removestaletemps(int lock) {
  // A sweep after a refused lock, whose handle is negative, is not counted.
  if (lock >= 0 && locks > 0) ++sweeps;
}

// The handle is not looked at, so each granted lock must be released exactly once for locks to
// return to 0.
void memfiles::unlockwriting(int) { --locks; }

bool memfiles::commitreplace(int handle, std::string& error, ownershiplost& lost) {
  lost = {};
  if (handle < 0 || static_cast<std::size_t>(handle) >= outputs.size()) badhandle();
  memoutput& out = outputs[static_cast<std::size_t>(handle)];
  if (!out.open) badhandle();
  // At the killing commit itself step throws and the record stays open; the branch below serves
  // commits tried after the kill.
  if (!step()) {
    out.open = false;
    error = "killed";
    return false;
  }
  // Closed before the outcome is known, so a failed commit uses up the handle as well. Calling
  // abandonreplace after it would abort as a handle closed twice.
  out.open = false;
  if (out.target == failwritepath && failcommit) {
    error = failerror;
    return false;
  }
  // A new file takes the name's place, as a rename does.
  nodes[out.target] = memnode{memnode::kind::regular, std::move(out.bytes), ++serials};
  written.push_back(out.target);
  return true;
}

void memfiles::abandonreplace(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= outputs.size()) badhandle();
  memoutput& out = outputs[static_cast<std::size_t>(handle)];
  if (!out.open) badhandle();
  // Does not go through step: no file changes, so this is not counted and still works after a
  // kill.
  out.open = false;
}

bool memfiles::step() {
  // Tested before counting, so steps stays at the killing change. With killat 3, changes 1 and 2
  // are made, the third throws, and later ones return false.
  if (killed) return false;
  if (++steps == killat) {
    killed = true;
    throw memkilled();
  }
  return true;
}

bool memfiles::inputlength(int handle, std::uint64_t& length, std::string&) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= inputs.size()) badhandle();
  const meminput& in = inputs[static_cast<std::size_t>(handle)];
  if (!in.open) badhandle();
  length = nodes.at(in.path).bytes.size();
  return true;
}

bool memfiles::seekinput(int handle, std::uint64_t offset, std::string&) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= inputs.size()) badhandle();
  meminput& in = inputs[static_cast<std::size_t>(handle)];
  if (!in.open) badhandle();
  // An offset past the end is accepted; the next read then gives 0.
  in.offset = static_cast<std::size_t>(offset);
  return true;
}

bool memfiles::shareinput(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= inputs.size()) badhandle();
  if (!inputs[static_cast<std::size_t>(handle)].open) badhandle();
  // Grown only here, so inputs opened since the last call have no entry yet, and a test must check
  // the size before it indexes.
  sharedinputs.resize(inputs.size());
  sharedinputs[static_cast<std::size_t>(handle)] = true;
  return true;
}

int memfiles::openappending(const std::string& path, std::string& error) {
  // Links are followed, so appending through a link changes the file it leads to.
  std::string key = resolved(path);
  if (!parentisdirectory(key, error)) return -1;
  if (!refusepath.empty() && absolute(path) == refusepath) {
    error = "Permission denied";
    return -1;
  }
  auto found = nodes.find(key);
  if (found != nodes.end() && found->second.type != memnode::kind::regular) {
    error = found->second.type == memnode::kind::directory ? "Is a directory" : "Not a regular file";
    return -1;
  }
  // The file is made without a call to step, so creating it is not a change that killat can hit.
  if (found == nodes.end()) nodes[key] = memnode{memnode::kind::regular, {}, ++serials};
  appendings.push_back({key, 0, true, false});
  return static_cast<int>(appendings.size() - 1);
}

namespace {

// The reference points into the vector, so it must not be kept across an openappending, which may
// move the records.
memappending& appendingof(std::vector<memappending>& table, int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= table.size()) badhandle();
  memappending& file = table[static_cast<std::size_t>(handle)];
  if (!file.open) badhandle();
  return file;
}

}  // namespace

bool memfiles::appendinglength(int handle, std::uint64_t& length, std::string&) {
  length = nodes.at(appendingof(appendings, handle).path).bytes.size();
  return true;
}

long memfiles::readappending(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                             std::string& error) {
  const memappending& file = appendingof(appendings, handle);
  const std::string& bytes = nodes.at(file.path).bytes;
  // Unlike readinput, this gives no partial read: with failreadat 10, a read of 4 bytes at offset
  // 8 fails as a whole.
  if (file.path == failreadpath && offset + size > failreadat) {
    error = "Input/output error";
    return -1;
  }
  if (offset >= bytes.size()) return 0;
  std::size_t take = std::min(size, bytes.size() - static_cast<std::size_t>(offset));
  if (readchunk != 0) take = std::min(take, readchunk);
  std::memcpy(buffer, bytes.data() + offset, take);
  return static_cast<long>(take);
}

bool memfiles::appendbytes(int handle, std::string_view data, std::string& error) {
  memappending& file = appendingof(appendings, handle);
  std::string& bytes = nodes.at(file.path).bytes;
  // Looks ahead to the number this append will get, because step throws and leaves no chance to
  // write the torn bytes afterwards.
  if (!killed && steps + 1 == killat) {
    // Torn in the middle of its last line: the worst a kill can leave.
    std::size_t last = data.size() < 2 ? 0 : data.rfind('\n', data.size() - 2);
    last = last == std::string_view::npos ? 0 : last + 1;
    // The search above skips the final line end: for "ab\ncdef\n" the last line starts at 3, and
    // half of its 5 bytes, rounded down, makes 5 in all, so "ab\ncd" reaches the file.
    bytes.append(data.substr(0, last + (data.size() - last) / 2));
  }
  if (!step()) {
    error = "killed";
    return false;
  }
  if (file.path == failwritepath && !failcommit && file.written + data.size() > failwriteat) {
    // Counts the bytes sent through this handle, not the file's size: with failwriteat 100, 90
    // written and 30 arriving, 10 are added. They stay in the file, whereas a failed replacement
    // leaves its target alone.
    std::size_t room = failwriteat - std::min(failwriteat, file.written);
    bytes.append(data.substr(0, room));
    file.written += room;
    error = failerror;
    return false;
  }
  bytes.append(data);
  file.written += data.size();
  return true;
}

bool memfiles::cutappending(int handle, std::uint64_t length, std::string& error) {
  memappending& file = appendingof(appendings, handle);
  if (!step()) {
    error = "killed";
    return false;
  }
  std::string& bytes = nodes.at(file.path).bytes;
  bytes.resize(static_cast<std::size_t>(length));  // longer: zeros, as ftruncate gives
  return true;
}

bool memfiles::syncappending(int handle, std::string& error) {
  // Called only to check that the handle is open. There is nothing to flush, but the sync counts
  // as a step so that a test can kill a run at it.
  appendingof(appendings, handle);
  if (!step()) {
    error = "killed";
    return false;
  }
  return true;
}

bool memfiles::lockappending(int handle) {
  // Granted every time, even when another handle holds the same file locked.
  appendingof(appendings, handle).locked = true;
  return true;
}

void memfiles::closeappending(int handle) {
  memappending& file = appendingof(appendings, handle);
  file.open = false;
  file.locked = false;
}

std::size_t memfiles::openappendings() const {
  return static_cast<std::size_t>(std::count_if(
      appendings.begin(), appendings.end(), [](const memappending& file) { return file.open; }));
}

outputplace memfiles::placeofoutput(const std::string& path) {
  outputplace place;
  std::string key = resolved(path);
  // Without a final name there is no place to tell, and the default one is returned.
  if (key.empty() || key.back() == '/') return place;
  const memnode* parent = find(parentof(key));
  if (!parent || parent->type != memnode::kind::directory) return place;
  // The directory's identity and the last name are enough to match two paths to an output that
  // does not exist yet: "graph" links in two BBSes that lead to one directory give the same pair.
  place.directory = {true, 1, parent->serial};
  place.name = key.substr(key.rfind('/') + 1);
  // Left at its default when nothing stands at the path yet.
  if (auto node = nodes.find(key); node != nodes.end()) place.file = {true, 1, node->second.serial};
  return place;
}
