#pragma once
// The way to a bulletin and to its directory, walked one name at a time so
// that no link the run may not follow is followed (see beginreplace in
// platform/files.h).

#include <string>

/// Follows the links at name in the directory handle dir to where they
/// finally lead, which may not exist yet (a dangling link creates its
/// target); dir and name then say where that is. A link is followed only
/// when it belongs to the running user or to root, at most 40 in all, and
/// never on the process file system. Returns 0, or an errno (EACCES for a
/// link refused, ELOOP for too many or a magic one, EISDIR for a chain that
/// ends in a directory's own name).
int followbulletinlinks(int& dir, std::string& name);

/// Opens the directory a bulletin goes in, into dir (a handle that only
/// names it), from base. All but its last name is the sysop's path,
/// followed as the system follows it; the last name (graph) is followed as
/// a bulletin's own link is. Returns 0, or an errno; dir may hold a handle
/// either way, for the caller to let go.
int openbulletindirectory(int base, std::string directory, int& dir);

/// Opens the directory that a file written at path (from base) goes in,
/// into dir, as openbulletindirectory does, and follows the links at its
/// last name as followbulletinlinks does: name is then the name it takes
/// there. Returns 0, or an errno (EISDIR for a path that ends in '/'); dir
/// may hold a handle either way, for the caller to let go.
int openoutputplace(int base, const std::string& path, int& dir, std::string& name);
