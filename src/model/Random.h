#pragma once
// The program's shared random generator: the C library's linear congruential generator
// (state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF), kept here so that a fixed
// seed reproduces every draw on any platform. Safe to call from any thread; draws from several
// threads interleave in an unspecified order.

#include <cstdint>

/// Uniform in [0, 1): rand() / 32767.0, capped at 0.999999999999.
double RandomUnit();
/// floor(n * RandomUnit()), an integer in [0, n).
int RandomBelow(int n);
/// The raw generator step, 0..32767.
int RandomRaw();
void RandomSeed(uint32_t seed);
/// Reseeds from the current time in seconds, or with the fixed seed when one is set.
void RandomReseedFromTime();
/// Makes every later RandomReseedFromTime use `seed` instead of the clock (for repeatable runs).
void RandomFixSeed(uint32_t seed);
void RandomClearFixedSeed();
