#pragma once
// Mystic's user base, data/users.dat: a record of 1536 bytes a user, no
// header, in two layouts of that size (1.10 up to 1.12 A38, and 1.12 A39
// on) that put the handle, the real name and the security level in other
// places. Strings are a length byte and then the text; the logs name a
// user by the handle; flag 0x04 is deleted (0x01, locked out, is kept).

#include "logs/userlayout.h"

extern const userlayout mysticolder;
extern const userlayout mysticcurrent;
