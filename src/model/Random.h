#pragma once
// Random numbers. The program's shared random generator is the C library's linear congruential
// generator (state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF), kept here so that
// a fixed seed reproduces every draw on any platform. Safe to call from any thread; draws from
// several threads interleave in an unspecified order.
//
// The data tools that generate the installed sounds use `Random` below instead: a seeded 64-bit
// generator whose distributions are computed here rather than with the standard library's (whose
// algorithms differ between implementations), so that a seed gives the same files everywhere.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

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

/// A seeded source of uniform, Gaussian and exponential numbers. One thread at a time.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_rng(seed) {}

    /// Raw 64 bits, for seeding another generator.
    std::uint64_t Next() { return m_rng(); }
    /// Uniform in [0, 1).
    double Uniform() { return static_cast<double>(m_rng() >> 11) * 0x1.0p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    /// Uniform on a logarithmic scale: as many values per octave anywhere in [lo, hi).
    double LogUniform(double lo, double hi) { return lo * std::pow(hi / lo, Uniform()); }
    /// An integer in [lo, hi].
    int Int(int lo, int hi) { return lo + static_cast<int>(Uniform() * (hi - lo + 1)); }
    bool Chance(double p) { return Uniform() < p; }
    /// Waiting time of a Poisson process with the given mean.
    double Exponential(double mean) { return -mean * std::log(1.0 - Uniform()); }
    /// Standard normal (Box-Muller, the second value of each pair kept for the next call).
    double Gaussian() {
        if (m_haveSpare) {
            m_haveSpare = false;
            return m_spare;
        }
        double u1 = 0.0;
        while (u1 <= 0.0)
            u1 = Uniform();
        const double u2 = Uniform();
        const double r = std::sqrt(-2.0 * std::log(u1));
        m_spare = r * std::sin(2.0 * std::numbers::pi * u2);
        m_haveSpare = true;
        return r * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    std::mt19937_64 m_rng;
    double m_spare = 0.0;
    bool m_haveSpare = false;
};
