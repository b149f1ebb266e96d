#pragma once
// The BBSes of the lock tests: several BBSes whose graph directories are
// links to one directory GRAPH, each BBS with users of its own, so that a
// bulletin shows which run wrote it.

#include <cstddef>
#include <string>
#include <vector>

#include "support/childrun.h"
#include "support/scratch.h"

/// The shape of every BBS of one test: its users (each downloads one file
/// of 1000 bytes), its bulletins, and the share each user's row prints.
struct lockbbs {
  int users;
  int bulletins;
  const char* share;  // "0.33" for 300 users
};

/// The name of user u of BBS run: "RUN3-0042".
std::string lockusername(int run, int u);
/// Lays out BBS number run in dir ("bbs" + run), writing into graph: a link
/// to the directory GRAPH all the BBSes share, or GRAPH itself moved there
/// when shared is false.
void makelockbbs(const scratchdir& dir, const lockbbs& shape, int run, bool shared = true);
/// Each bulletin of BBS run, byte for byte: its users in first-seen order,
/// no bar.
std::string lockbulletin(const lockbbs& shape, int run);
/// The console rows of a run that did not wait, and of one that did.
std::string lockrows(const lockbbs& shape);
std::string lockwaitedrows(const lockbbs& shape);

/// Waits until the child's stderr holds text, for at most a minute. Returns
/// what it holds by then.
std::string waitforerrors(const startedchild& child, const std::string& text);
/// Waits for the runs of one round (children, BBS number i the i-th) on the
/// BBSes of shape in dir and checks what they did: each ended with status 0
/// and the rows of a run that waited or did not, and the bulletins in GRAPH
/// are the whole set of one run, beside which GRAPH holds entries entries in
/// all. round names the round in a failure; the first bulletin being no
/// run's is a fatal one.
void checkround(std::vector<startedchild>& children, const scratchdir& dir, const lockbbs& shape,
                int round, std::size_t entries);
