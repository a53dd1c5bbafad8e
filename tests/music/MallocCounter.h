#pragma once
// Counts the C library's malloc, calloc and realloc calls of a test binary that links
// MallocCounter.cpp (a thin forwarder to glibc's own allocator), so that a test can show that a
// C library such as FluidSynth does not allocate on a render path. Not built with sanitizers,
// which bring their own allocator; VARNU_COUNT_MALLOC tells whether the counter is there.

#include <atomic>

namespace malloc_counter {
std::atomic<bool>& Armed();
std::atomic<long>& Count();
} // namespace malloc_counter
