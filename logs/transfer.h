#pragma once
// What a reader makes of one line of a package's log: nothing (most lines),
// a transfer, or a line that looked like one but could not be read.

#include <string>
#include <string_view>

#include "logs/stamp.h"

/// A successful transfer: 'D' for a download, 'U' for an upload, by user,
/// of file, at when (the line's stamp, or its session's). The names point
/// into the line or the reader's session, so they hold until the next line
/// is read.
struct transfer {
  char tag = 'D';
  stamp when = 0;
  std::string_view user;
  std::string_view file;
};

/// A transfer kept beyond its line, its names its own. Assigning one
/// transfer after another reuses the room the names took.
struct heldtransfer {
  char tag = 'D';
  stamp when = 0;
  std::string user;
  std::string file;

  /// Keeps item: its names copied.
  void hold(const transfer& item) {
    tag = item.tag;
    when = item.when;
    user.assign(item.user);
    file.assign(item.file);
  }
  /// The transfer kept, its names pointing here.
  transfer view() const { return {tag, when, user, file}; }
};

/// The result of reading one line: held is a transfer kept by the reader
/// until a later line tells whose it is (the reader settles it then).
struct lineresult {
  enum class kind { nothing, transfer, unreadable, held };
  kind what = kind::nothing;
  transfer item;            // when what is transfer
  std::string_view reason;  // when what is unreadable: why, a fixed text
};

/// The result of a line that looked like a transfer but could not be read,
/// for reason (a fixed text).
inline lineresult unreadable(std::string_view reason) {
  lineresult result;
  result.what = lineresult::kind::unreadable;
  result.reason = reason;
  return result;
}
/// The result of a line that is the transfer item. Inline: it runs for
/// every transfer, and its item is put straight in place.
inline lineresult transferred(const transfer& item) {
  lineresult result;
  result.what = lineresult::kind::transfer;
  result.item = item;
  return result;
}

/// A name as it stands in a log, blanks at either end dropped.
std::string_view trimmed(std::string_view text);
/// A name in the padded 8.3 form of DOS-era logs ("GAME    .ZIP": eight
/// characters, a dot, three) as the file is named ("GAME.ZIP"): the blanks
/// before the dot belong to no name, and neither do those after the
/// extension. Any other name is returned as it is.
std::string_view unpadded(std::string_view name, std::string& room);
/// Whether text speaks of a download or an upload ("download", "upload" in
/// any case, as a word or part of one).
bool speaksoftransfer(std::string_view text);
/// The reason for a line of no known shape that does.
inline constexpr std::string_view unknowntransfer = "a line of no known shape that speaks of a transfer";
/// Why a line is not understood when the name it holds could end in more
/// than one place.
inline constexpr std::string_view indoubt = "a file name that the line leaves in doubt";
/// Where needle first stands in text (npos when nowhere), with twice set
/// when it stands there again after that: a name that needle ends is then
/// in doubt (the line is not understood, for indoubt).
std::size_t findonce(std::string_view text, std::string_view needle, bool& twice);
