#include "platform/oneheap.h"

// The C runtime's heap is one heap for every thread already.
void useoneheap() {}
