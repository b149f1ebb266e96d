#pragma once
// Reading Mystic's node logs: each node's log read in pieces on a few
// threads while the pieces are merged by their stamps, so every node is
// read at once in little memory (two pieces a node) and about as fast as
// the logs can be read.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "logs/logpiece.h"
#include "platform/files.h"

/// The most transfers a piece of a node's log holds.
inline constexpr std::size_t piecetransfers = 2048;

/// How the nodes are read.
struct nodesettings {
  piecesettings piece;
  unsigned threads = 0;  // 0: as many as pay (see dailylogs.cc)
  /// What each node's reader holds where its log stands (a session a run
  /// before left open); empty: nothing, as at a log's start. Each piece's
  /// state is where its node's reading then stands.
  std::vector<logstate> from;
};

/// Reads the node logs nodes (each open, from where it stands), giving
/// each piece to take as it comes to be merged (its runs not yet given; a
/// take that returns false stops the reading), and every run of lines to
/// emit, the oldest of any node first (on equal stamps the first node's),
/// each node's lines in their order. Returns false when a take stopped it.
/// Every node is closed again, and every reading thread has ended, when
/// this returns or throws: memory that ran out on a reading thread is
/// thrown on to the caller. Where the system gives no thread, the caller's
/// reads each piece when it is due.
bool readnodelogs(std::vector<logfile>& nodes, const nodesettings& settings, filesystem& files,
                  const std::function<bool(std::size_t node, const readlog& piece)>& take,
                  const std::function<void(std::string_view)>& emit);
