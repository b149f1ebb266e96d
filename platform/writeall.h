#pragma once
// The one way this program writes bytes to a handle: a bulletin, the
// terminal, the rows on stderr. Every writer keeps the same policy, so a
// handle that behaves oddly is handled alike everywhere.

#include <cstddef>
#include <string_view>

/// One call of the system's write: the count written, or -1 with errno set.
/// Tests put their own in its place to make the system misbehave.
using writecall = long (*)(int fd, const void* data, std::size_t size);

/// The system's own write().
long systemwrite(int fd, const void* data, std::size_t size);

/// Writes all of bytes to fd. Returns 0, or the errno of the write that
/// failed. An interrupted write (EINTR) is tried again; a handle that is not
/// ready (EAGAIN: a non-blocking pipe or terminal the run was given) is
/// waited for; a write that takes nothing (returns 0) fails with ENOSPC,
/// never spinning. Safe to call in a signal handler.
int writeall(int fd, std::string_view bytes, writecall call = systemwrite);

/// Waits until fd, which said it is not ready (EAGAIN), takes bytes again.
/// Returns 0, or an errno. Safe to call in a signal handler.
int waitwritable(int fd);
