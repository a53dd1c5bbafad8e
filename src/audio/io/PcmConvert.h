#pragma once
// Float samples (full scale ±1) to signed integer PCM: scaled by 2^(bits-1), rounded to nearest
// (ties to even) and clipped to the integer range, so +1.0 gives the largest positive value and
// anything beyond ±1 saturates instead of wrapping. NaN gives 0. Any thread.

#include <cmath>
#include <cstdint>

template <int Bits> inline std::int32_t FloatToPcm(float sample) noexcept {
    static_assert(Bits >= 8 && Bits <= 32);
    constexpr double kScale = static_cast<double>(std::int64_t{1} << (Bits - 1));
    constexpr double kMax = kScale - 1.0;
    const double v = static_cast<double>(sample) * kScale; // exact: a float has 24 mantissa bits
    if (v >= kMax)
        return static_cast<std::int32_t>(kMax);
    if (v <= -kScale)
        return static_cast<std::int32_t>(-kScale);
    if (v != v)
        return 0;
    return static_cast<std::int32_t>(std::lrint(v));
}

inline std::int16_t FloatToPcm16(float sample) noexcept {
    return static_cast<std::int16_t>(FloatToPcm<16>(sample));
}
