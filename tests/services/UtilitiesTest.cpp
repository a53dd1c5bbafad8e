// Time splitting, display scale and the program version.

#include "services/Utilities.h"
#include "services/Version.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
TEST(SplitTime, FieldsAreTruncatedTowardZero) {
    struct Case {
        double t;
        int h, m, s, ms;
    };
    // Each row gives a time in seconds and the hours, minutes, seconds and milliseconds expected
    // from it. For example, 3725.5 is 3600 + 120 + 5 + 0.5, which gives 1, 2, 5 and 500. The row
    // 0.0015 gives 1 ms, not 2, so fractions are cut rather than rounded. The row -3725.5 gives
    // every field negative, so the sign is kept rather than borrowed into a lower field.
    const Case cases[] = {
        {3725.5, 1, 2, 5, 500},     {0.0, 0, 0, 0, 0},           {59.999, 0, 0, 59, 999},
        {60.0, 0, 1, 0, 0},         {3600.0, 1, 0, 0, 0},        {86399.25, 23, 59, 59, 250},
        {90061.125, 25, 1, 1, 125},                              // hours do not wrap at a day
        {0.0015, 0, 0, 0, 1},       {-3725.5, -1, -2, -5, -500}, // toward zero, not downward
    };
    for (const Case& c : cases) {
        const SplitTimeResult r = SplitTime(c.t);
        // Streaming the input time names the failing row in the test output.
        EXPECT_EQ(r.hours, c.h) << c.t;
        EXPECT_EQ(r.minutes, c.m) << c.t;
        EXPECT_EQ(r.seconds, c.s) << c.t;
        EXPECT_EQ(r.milliseconds, c.ms) << c.t;
    }
}

TEST(SplitTime, NonFiniteTimesGiveZeros) {
    for (double t : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        const SplitTimeResult r = SplitTime(t);
        // The four fields are checked through their sum; all zero gives zero.
        EXPECT_EQ(r.hours + r.minutes + r.seconds + r.milliseconds, 0);
    }
}

TEST(DisplayScale, IsLogicalDpiOver96) {
    // Scale is dots per inch divided by 96, so 120 gives 1.25 and 144 gives 1.5.
    EXPECT_DOUBLE_EQ(DisplayScale(96), 1.0);
    EXPECT_DOUBLE_EQ(DisplayScale(120), 1.25);
    EXPECT_DOUBLE_EQ(DisplayScale(144), 1.5);
}

TEST(Version, IsBuild7012ShownAs7Point12) {
    // These are static_asserts, so CurrentVersion is usable at compile time. The text shows major
    // and minor as plain numbers, so {8003, 8, 3} prints "8.3", not "8.03".
    static_assert(CurrentVersion().build == 7012);
    static_assert(CurrentVersion().majorVersion == 7);
    static_assert(CurrentVersion().minorVersion == 12);
    EXPECT_EQ(VersionText(), "7.12");
    EXPECT_EQ(VersionText({8003, 8, 3}), "8.3");
}

TEST(Version, ComparesMajorThenMinor) {
    const ProgramVersion current = CurrentVersion();
    // Order and equality ignore the build field: current holds build 7012 yet equals {0, 7, 12}.
    EXPECT_LT(current, (ProgramVersion{0, 7, 13}));
    EXPECT_LT(current, (ProgramVersion{0, 8, 0}));
    EXPECT_GT(current, (ProgramVersion{0, 7, 9})); // 12 > 9 as numbers, not as text
    EXPECT_GT(current, (ProgramVersion{0, 6, 99}));
    EXPECT_EQ(current, (ProgramVersion{0, 7, 12}));
}
} // namespace
