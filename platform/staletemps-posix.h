#pragma once
// The staged files that killed runs left beside the files they replace
// (bulletins, the JSON ranking, boardlog's --out, boardview's pictures and
// pages): removed by the next run that writes in that directory. A writer
// holds a lock on its staged file from the moment it makes it until it is
// renamed into place or removed, so a sweep never takes a live one.

/// Removes from the directory handle dir (any handle that names it) every
/// regular file of the staged files' form (".bulletin." and eight letters
/// or digits) that no writer holds locked. What cannot be listed, opened,
/// locked or removed stays: it costs room, never a file.
void sweepstaletemps(int dir);
