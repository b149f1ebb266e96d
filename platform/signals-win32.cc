#include <cstring>
#include <windows.h>

#include "platform/signals.h"
#include "platform/text-win32.h"

namespace {

// Written by the run, read by the handler, which Windows runs on a thread
// of its own when Ctrl-C or Ctrl-Break is pressed or the console closes.
HANDLE volatile restorescreen = nullptr;
volatile WORD restoreattribute = 7;

constexpr int tempslots = 32;
struct tempslot {
  wchar_t path[4096];
  volatile LONG used;
};
tempslot temps[tempslots];

BOOL WINAPI onconsoleevent(DWORD) {
  HANDLE screen = restorescreen;
  if (screen) SetConsoleTextAttribute(screen, restoreattribute);
  for (tempslot& slot : temps) {
    if (slot.used) DeleteFileW(slot.path);
  }
  return FALSE;  // the default handler then ends the process
}

}  // namespace

void installsignalcleanup() { SetConsoleCtrlHandler(onconsoleevent, TRUE); }

// The handler runs beside the run, not in place of it: there is nothing to
// hold back.
heldsignals::heldsignals() {}
heldsignals::~heldsignals() {}

// A Win32 console's restore is an attribute; a terminal's bytes are never
// set here.
void setsignalrestore(const signalrestore& restore) {
  restorescreen = nullptr;
  restoreattribute = restore.attribute;
  restorescreen = restore.screen;
}

int registersignaltemp(int dir, const char* path) {
  if (dir != wholepath || !path) return -1;
  std::wstring wide = widepath(path);
  if (wide.size() >= 4096) return -1;
  for (int i = 0; i < tempslots; ++i) {
    if (temps[i].used) continue;
    std::memcpy(temps[i].path, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    temps[i].used = 1;
    return i;
  }
  return -1;
}

void forgetsignaltemp(int slot) {
  if (slot >= 0 && slot < tempslots) temps[slot].used = 0;
}
