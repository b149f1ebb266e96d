#pragma once
// Synchronet's user base in its two layouts: data/user/user.tab (3.20 on),
// a slot of 1000 bytes a user, its fields separated and padded by TABs and
// ended by LF; and data/user/user.dat (3.19 and before), a record of 834
// bytes ended by CR LF, its fields at fixed places padded with ETX. Either
// way the logs name a user by the alias; misc flag 0x01 is deleted.

#include "logs/userlayout.h"

extern const userlayout synchronettab;
extern const userlayout synchronetdat;
