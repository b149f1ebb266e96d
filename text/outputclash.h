#pragma once
// No output of a run replaces one of its own inputs, nor another of its
// outputs: before anything is written, each output the command line names
// is compared, by the file its path leads to, with every file the run reads
// and every other file it writes, whatever the spelling of the paths and
// whatever hard or symbolic links lie between them. An output's own
// earlier version, read for its own purpose (a ranking read for the ranks
// it held), is no input of this kind and is not listed.

#include <span>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "text/ownershipwarning.h"

/// What every program says of an output it refuses.
inline constexpr char outputclashmessage[] = "Output file is an input of this run";

/// A file of a run: what the rows call it ("the transfer log"), its path
/// as the run names it, and whether the run writes it or reads it.
struct runfile {
  std::string_view what;
  std::string path;
  bool written = false;
};

/// The first output found that would replace a file of the run, and that
/// file; output is nullptr when there is none.
struct outputclash {
  const runfile* output = nullptr;
  const runfile* other = nullptr;
};

/// Finds the first of outputs that would write the file of one of others
/// or of an output before it. A file read is the file that opens at its
/// path, or, where none opens, the place its path names (so an output is
/// never written where the run looks for an input); a file written is
/// where beginreplace would write it. Opens each file read once and writes
/// nothing.
outputclash findoutputclash(filesystem& files, std::span<const runfile> outputs,
                            std::span<const runfile> others);

/// The row after the message, naming the output and the file it would
/// replace, in form: on a row of its own, as a detail row (`  "top.json":
/// the same file as the transfer log "download.txt"`), or after the
/// output's name, as boardview's rows begin.
std::string outputclashdetail(const outputclash& clash, warningform form);

/// findoutputclash, and, for one found, the message and the detail row on
/// rows' error rows, as dlboard, ulboard and boardlog show them. Returns 0
/// when the outputs may be written, else 255.
int refuseoutputsoverinputs(filesystem& files, std::span<const runfile> outputs,
                            std::span<const runfile> others, console& rows);
