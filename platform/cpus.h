#pragma once
// How many processors the process may run on at once: what a pool of
// threads that compute should be sized by, rather than the processors the
// machine has (a run pinned to two of sixty-four, or in a container with a
// quota of one, has two or one).

#include <string_view>

/// The processors this process may use: those of its affinity mask, fewer
/// where a CPU quota (a cgroup's cpu.max or cfs quota, a Windows job's hard
/// cap) allows less. At least 1.
unsigned usablecpus();

/// The processors a quota allows, from a cgroup's cpu.max text ("150000
/// 100000": 2, rounded up; "max 100000": none). 0 when the text sets no
/// quota or cannot be read.
unsigned quotacpus(std::string_view cpumax);
