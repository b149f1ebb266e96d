#pragma once
// The standard input, output and error handles of a run.

/// Which of the standard handles a run was started without.
struct missinghandles {
  bool input = false;
  bool output = false;
  bool error = false;
};

/// Opens /dev/null on whichever of handles 0, 1 and 2 the run was started
/// without, so that no file the run opens later takes their place and
/// receives console rows, and notes in missing which they were. Returns
/// true when all three are open; false when one could not be opened (no
/// /dev/null in a chroot or container), after saying why on stderr where
/// stderr itself is open.
bool openstandardhandles(missinghandles& missing);
/// The same, for a run that need not know which were missing.
bool openstandardhandles();
