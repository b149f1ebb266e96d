#pragma once
// How this host writes paths. DOS paths ("C:\BBS\FILES\") are the host's
// own on Windows and are used as they stand; on a POSIX host every
// backslash becomes '/'.

#ifdef _WIN32
inline constexpr bool hostdospaths = true;
/// The characters that end a directory in a path of this host.
inline constexpr char hostseparators[] = "\\/";
#else
inline constexpr bool hostdospaths = false;
/// The characters that end a directory in a path of this host.
inline constexpr char hostseparators[] = "/";
#endif
