/*
 * Holds the shared generator state in one atomic word. RandomRaw advances it with a
 * compare-exchange loop, so concurrent draws each take a distinct step. While a fixed seed is set,
 * it replaces the clock in time-based reseeds.
 */
#include "model/Random.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<uint32_t> g_state{1};
std::atomic<bool> g_fixed{false};
std::atomic<uint32_t> g_fixedSeed{0};
static_assert(std::atomic<uint32_t>::is_always_lock_free);
} // namespace

int RandomRaw() {
    uint32_t state = g_state.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!g_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

double RandomUnit() {
    double r = RandomRaw() / 32767.0;
    // A raw 32767 would give 1.0; the cap keeps RandomBelow(n) below n.
    if (r > 0.999999999999)
        r = 0.999999999999;
    return r;
}

int RandomBelow(int n) { return static_cast<int>(n * RandomUnit()); }

void RandomSeed(uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }

void RandomReseedFromTime() {
    if (g_fixed.load(std::memory_order_relaxed))
        RandomSeed(g_fixedSeed.load(std::memory_order_relaxed));
    else
        RandomSeed(static_cast<uint32_t>(std::time(nullptr)));
}

void RandomFixSeed(uint32_t seed) {
    g_fixedSeed.store(seed, std::memory_order_relaxed);
    g_fixed.store(true, std::memory_order_relaxed);
}

void RandomClearFixedSeed() { g_fixed.store(false, std::memory_order_relaxed); }
