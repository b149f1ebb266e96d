#include "platform/oneheap.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void useoneheap() {
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
  // Refused only for a bad value: the heaps then stay as they were.
  (void)mallopt(M_ARENA_MAX, 1);
#endif
}
