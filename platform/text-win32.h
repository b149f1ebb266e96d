#pragma once
// Paths and error texts on Windows. File names are the bytes of the inputs
// taken in the OEM code page (437 on a default install), as DOS takes
// names; Windows itself names files in UTF-16.

#include <string>
#include <string_view>

/// The UTF-16 form of bytes in the OEM code page; every byte has one.
std::wstring widepath(std::string_view bytes);
/// The OEM bytes of a UTF-16 path. Returns false when a character has no
/// OEM byte (the path could not be named again from the bytes).
bool oempath(std::wstring_view wide, std::string& bytes);
/// The C library's text for the errno value nearest a Win32 error code, so
/// the messages read as they do on every platform ("No such file or
/// directory", "Permission denied").
std::string win32errortext(unsigned long code);
/// The errno value nearest a Win32 error code (EIO for one with no nearer).
int win32errno(unsigned long code);
/// True when the last component of path names a device (NUL, CON, PRN, AUX,
/// COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$, with or without an
/// extension or trailing blanks and dots), or path is in the device
/// namespace ("\\.\"): Windows would open the device, not a file.
bool namesdevice(std::wstring_view path);
