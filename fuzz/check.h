#pragma once
// How a fuzz target reports a broken invariant: a message naming it, then
// abort, which libFuzzer records as a crash with the input that caused it.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fuzzfail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void fuzzcheck(bool holds, const char* what) {
  if (!holds) fuzzfail(what);
}
