#pragma once
// The few calls of the POSIX file system that POSIX itself does not give:
// each system has its own. files-posix.cc, links-posix.cc and
// replace-posix.cc make them through here and nowhere else, so everything
// else of theirs is plain POSIX. filecalls-linux.cc is Linux's form; a port
// to a BSD or macOS starts with a filecalls-SYSTEM.cc of its own that does
// what each comment below says.

#include <cstddef>
#include <sys/types.h>

/// openat(base, name, flags) for a handle that only names what it opens
/// (Linux: O_PATH): one to walk a path from, to fstat, or to reopen, never to
/// read or write through. It opens a directory the run may search but not
/// read, and a file the run may neither read nor write, without blocking on
/// a FIFO or a device. flags adds O_DIRECTORY, O_NOFOLLOW and O_CLOEXEC.
/// Returns the handle, or -1 with errno set.
int openname(int base, const char* name, int flags);

/// Opens for writing the file that namehandle (from openname) names, as an
/// open of its path would (O_WRONLY, O_CLOEXEC, O_NOCTTY, every permission
/// and lease check of such an open), but without looking a name up again,
/// so nothing put in its place meanwhile is opened (Linux: through
/// /proc/self/fd). Returns the handle, or -1 with errno set: ENOENT where
/// the system has no such way (no /proc mounted), and the caller then opens
/// the name again and checks that it is still that file.
int reopenforwriting(int namehandle);

/// Whether the directory handle dir lies on a process file system whose
/// links ("magic links" such as /proc/self/fd/1) name open files rather
/// than paths; their text is no path to follow. False where the system has
/// none.
bool onprocessfiles(int dir);

/// Fills out with count random bytes where the system has them at once.
/// Returns false, never waiting, where it has none yet (early boot).
bool randombytes(unsigned char* out, std::size_t count);

/// Reserves room on the disk for the first length bytes of fd without
/// changing its size or its bytes (Linux: fallocate with
/// FALLOC_FL_KEEP_SIZE). Returns 0, or an errno: EOPNOTSUPP or ENOSYS where
/// the file system or the system cannot reserve (the caller then asks how
/// much room is left instead).
int reservekeepingsize(int fd, off_t length);

/// Whether the file at handle fd (opened for reading) has an access list
/// beyond its mode bits (Linux: a POSIX ACL, or an NFSv4 one), which may
/// give some user rights its mode does not show. False where the system
/// has none, or cannot tell.
bool hasaccesslist(int fd);
