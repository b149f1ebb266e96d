#pragma once
// The standard input, output and error handles of a run.

#include <string_view>

/// Opens /dev/null on whichever of handles 0, 1 and 2 the run was started
/// without, so that no file the run opens later takes their place and
/// receives console rows. Returns false when one could not be opened.
bool openstandardhandles();
/// Writes all of text to the standard error stream, unchanged (no line-end
/// translation); gives up without a word when the stream is gone.
void writestandarderror(std::string_view text);
