#pragma once
// Replaces the global operator new of a test binary (link AllocationCounter.cpp into it) so that
// a test can count the C++ allocations made while it is armed, and see the largest one. Used to
// show that render paths never allocate and that readers never allocate what a file claims.

#include <atomic>
#include <cstddef>

namespace allocation_counter {
/// While set, allocations are counted.
std::atomic<bool>& Armed();
/// Allocations made while armed.
std::atomic<long>& Count();
/// The largest single allocation made while armed.
std::atomic<std::size_t>& Largest();
/// The bytes of all allocations made while armed (what is freed is not subtracted).
std::atomic<std::size_t>& Bytes();
} // namespace allocation_counter
