#pragma once
// The staged files that killed runs left beside the files they replace,
// removed on Windows by the next run that writes in that directory. A
// writer holds its staged file open, sharing it with nobody, from the moment
// it makes it until it closes it to put it in place; that last step and
// every sweep of the directory take turns under a lock of the directory's,
// so a sweep never takes a live file.

#include <string>

#include "platform/files.h"

/// A named mutex of the machine (of the session where the machine's names
/// are refused), made or opened; nullptr where neither can be had. name
/// begins "Global\".
void* openglobalmutex(const std::wstring& name);

/// The lock of the directory whose identity is given, held; nullptr where
/// it cannot be had.
void* holdsweeplock(const fileidentity& directory);
/// Lets go of a lock from holdsweeplock; nullptr is ignored.
void letgosweeplock(void* lock);

/// Removes from directory (its path, ending in a separator), under its
/// lock, every file of the staged files' form (".bulletin." and eight
/// letters or digits) that nobody holds open. What cannot be listed or
/// removed stays: it costs room, never a file.
void sweepstaletemps(const std::wstring& directory);
