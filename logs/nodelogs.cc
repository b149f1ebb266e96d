#include "logs/nodelogs.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>

#include "logs/dailylogs.h"
#include "logs/sharedinputs.h"
#include "platform/smallthread.h"

namespace {

// One node being read: its log, its reader's state, and two pieces, one
// being merged while the next is read. The reading threads write here:
// each node on cache lines of its own.
struct alignas(64) node {
  logfile* file = nullptr;
  logstate state;
  datecache dates;
  readlog pieces[2];
  bool ready[2] = {false, false};
};

// Where the merging of a node stands: the merging thread's alone, away from
// what the reading threads write.
struct alignas(64) cursor {
  std::size_t current = 0;  // the piece being merged
  std::size_t run = 0;      // its next run
  std::size_t start = 0;    // where that run begins in its bytes
  bool merging = false;     // whether pieces[current] is taken and has runs left
  bool done = false;        // whether its last piece was merged
};

struct reading {
  const nodesettings& settings;
  std::vector<node> nodes;
  std::vector<cursor> cursors;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::pair<std::size_t, std::size_t>> asked;  // node, piece
  bool stop = false;
  bool threaded = false;
  std::exception_ptr failure;  // what ended a reading thread

  // Reads the next piece of a node into one of its pieces.
  void readnext(node& each, std::size_t slot) {
    readlog& piece = each.pieces[slot];
    clearlog(piece);
    readpiece(*each.file, each.state, settings.piece, each.dates, piece, piecetransfers);
    if (piece.ended || piece.result != readlog::outcome::read) closelogfile(*each.file);
  }

  void ask(std::size_t index, std::size_t slot) {
    if (!threaded) {
      readnext(nodes[index], slot);
      nodes[index].ready[slot] = true;
      return;
    }
    {
      std::lock_guard<std::mutex> held(lock);
      asked.push_back({index, slot});
    }
    changed.notify_all();
  }

  // A reading thread: the pieces asked for, one after another. Memory that
  // runs out is caught at the thread's edge and thrown again on the
  // merging one.
  static void work(void* self) { static_cast<reading*>(self)->readasked(); }

  void readasked() {
    std::unique_lock<std::mutex> held(lock);
    try {
      for (;;) {
        changed.wait(held, [&] { return stop || failure || !asked.empty(); });
        if (stop || failure) return;
        std::pair<std::size_t, std::size_t> job = asked.front();
        asked.pop_front();
        held.unlock();
        readnext(nodes[job.first], job.second);
        held.lock();
        nodes[job.first].ready[job.second] = true;
        changed.notify_all();
      }
    } catch (...) {
      if (!held.owns_lock()) held.lock();
      if (!failure) failure = std::current_exception();
      changed.notify_all();
    }
  }

  // Takes the node's current piece to merge, once read; the next is asked
  // for at once. Returns false when take stops the reading.
  bool takepiece(std::size_t index,
                 const std::function<bool(std::size_t, const readlog&)>& take) {
    node& each = nodes[index];
    cursor& at = cursors[index];
    if (threaded) {
      std::unique_lock<std::mutex> held(lock);
      changed.wait(held, [&] { return each.ready[at.current] || failure; });
      if (failure) std::rethrow_exception(failure);
    }
    const readlog& piece = each.pieces[at.current];
    if (!take(index, piece)) return false;
    if (!piece.ended) ask(index, 1 - at.current);
    at.run = 0;
    at.start = 0;
    at.merging = !piece.runs.empty();
    return true;
  }

  // After a node's piece has given its last run: the next, or its end.
  bool nextpiece(std::size_t index,
                 const std::function<bool(std::size_t, const readlog&)>& take) {
    node& each = nodes[index];
    cursor& at = cursors[index];
    while (!at.merging) {
      if (each.pieces[at.current].ended) {
        at.done = true;
        return true;
      }
      {
        std::lock_guard<std::mutex> held(lock);
        each.ready[at.current] = false;
      }
      at.current = 1 - at.current;
      if (!takepiece(index, take)) return false;
    }
    return true;
  }

  // The stamp of a node's next run; the largest for one done.
  stamp headof(std::size_t index) const {
    const cursor& at = cursors[index];
    if (at.done) return std::numeric_limits<stamp>::max();
    return nodes[index].pieces[at.current].runs[at.run].when;
  }

  bool merge(const std::function<bool(std::size_t, const readlog&)>& take,
             const std::function<void(std::string_view)>& emit) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (!takepiece(i, take) || !nextpiece(i, take)) return false;
    // The next stamps side by side: the oldest is found without reading
    // every node's pieces.
    std::vector<stamp> heads(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) heads[i] = headof(i);
    for (;;) {
      // The oldest node and the next after it, by (stamp, node): one look
      // at each. The oldest's runs go out together as long as they come
      // before the next's: before a later node's on equal stamps, never
      // before an earlier one's.
      constexpr stamp none = std::numeric_limits<stamp>::max();
      stamp best = none, second = none;
      std::size_t index = 0, after = heads.size();
      for (std::size_t i = 0; i < heads.size(); ++i) {
        if (heads[i] < best) {
          second = best;
          after = index;
          best = heads[i];
          index = i;
        } else if (heads[i] < second) {
          second = heads[i];
          after = i;
        }
      }
      if (best == none) return true;
      // A run goes out while it is older than this.
      stamp before = second != none && index < after ? second + 1 : second;
      cursor& at = cursors[index];
      const readlog& piece = nodes[index].pieces[at.current];
      std::size_t run = at.run;
      while (run < piece.runs.size() && piece.runs[run].when < before) ++run;
      std::size_t end = piece.runs[run - 1].end;
      emit(std::string_view(piece.bytes).substr(at.start, end - at.start));
      at.start = end;
      at.run = run;
      if (run == piece.runs.size()) at.merging = false;
      if (!nextpiece(index, take)) return false;
      heads[index] = headof(index);
    }
  }
};

// The threads of a reading, joined however it ends.
struct pool {
  reading& run;
  std::vector<smallthread> threads;
  ~pool() {
    {
      std::lock_guard<std::mutex> held(run.lock);
      run.stop = true;
    }
    run.changed.notify_all();
    for (smallthread& thread : threads) joinsmallthread(thread);
  }
};

// Every node closed again and given back its own file system, however the
// reading ends.
struct nodesclosed {
  std::vector<logfile>& nodes;
  filesystem& files;
  ~nodesclosed() {
    for (logfile& file : nodes) {
      closelogfile(file);
      file.files = &files;
    }
  }
};

}  // namespace

bool readnodelogs(std::vector<logfile>& nodes, const nodesettings& settings, filesystem& files,
                  const std::function<bool(std::size_t node, const readlog& piece)>& take,
                  const std::function<void(std::string_view)>& emit) {
  unsigned threads = readingthreads(settings.threads, nodes.size());
  sharedinputs shared(files);
  nodesclosed closing{nodes, files};
  reading run{settings, std::vector<node>(nodes.size()), std::vector<cursor>(nodes.size()),
              {}, {}, {}, false, false, {}};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    run.nodes[i].file = &nodes[i];
    if (i < settings.from.size()) run.nodes[i].state = settings.from[i];
    // Read at once, through the file system that lets them.
    if (threads > 1) nodes[i].files = &shared;
  }
  pool started{run, {}};
  if (threads > 1) {
    started.threads.reserve(threads);  // a thread started must be kept, to be joined
    while (started.threads.size() < threads) {
      smallthread thread;
      if (!startsmallthread(thread, reading::work, &run)) break;
      started.threads.push_back(thread);
    }
  }
  // With no thread given, the merging one reads each piece when it is
  // asked for.
  run.threaded = !started.threads.empty();
  for (std::size_t i = 0; i < nodes.size(); ++i) run.ask(i, 0);
  return run.merge(take, emit);
}
