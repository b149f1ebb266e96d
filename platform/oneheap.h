#pragma once
// Where the threads of a process take their memory from.

/// Makes every thread of the process allocate from one heap. Where the C
/// library gives each thread that allocates a heap of its own (glibc
/// reserves 64 MiB of address space for each), a run under a limit on
/// address space (ulimit -v) would run out of it with memory to spare;
/// the programs' threads allocate little beside the tally, so one heap
/// costs them nothing measurable. Call it before any thread starts.
void useoneheap();
