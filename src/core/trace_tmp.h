/*
 * Prints a labelled monotonic time in milliseconds to stderr.
 */
#pragma once
#include <time.h>
#include <cstdio>
inline void TraceMark(const char* what) {
  timespec t; clock_gettime(CLOCK_MONOTONIC, &t);
  std::fprintf(stderr, "TRACE %.3f %s\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6, what);
}
