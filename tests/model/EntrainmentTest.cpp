/*
 * Checks the brainwave and bilateral entrainment models against a session-wide cycle. A global
 * object (CBrainwavesGlobal or CBilateralGlobal) reads its frequency from a flat CGraph.
 * BeginCycle sets the start frame, rate and length, and Advance steps one frame. Per-segment local
 * objects Attach to that global and scale a left/right frame in Process. Each test sets the
 * graph's 0..1 level through Level or the CPM formula, then processes frames one at a time until
 * it reaches the wanted phase.
 */
#include "model/BilateralGlobal.h"
#include "model/BilateralLocal.h"
#include "model/BrainwavesGlobal.h"
#include "model/BrainwavesLocal.h"
#include "model/Graph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Frames per second; every period and step below is counted in frames at this rate.
constexpr uint32_t kRate = 44100;

// Maps a frequency in Hz onto the 0..1 graph level, with 0.1 Hz at 0 and 100 Hz at 1; 10 Hz gives
// 9.9 / 99.9.
double Level(double hz) {
    return (hz - 0.1) / 99.9;
}
} // namespace

// For 3 and 7 Hz the period 44100 / hz is a whole number of frames, so step equals period. For 13
// Hz the period is about 3392.31 frames, and the expected step of 3392 checks that the boundaries
// after the first move by whole frames only.
TEST(SessionCycle, BoundariesAdvanceInWholeFramesWithTheExactPeriod) {
    struct Case {
        double hz;
        double period;
        double step;
    } cases[] = {{3, 14700, 14700}, {7, 6300, 6300}, {13, 44100 / 13.0, 3392}};
    for (const Case& c : cases) {
        CGraph g;
        g.SetFlat(Level(c.hz));
        CBrainwavesGlobal bw;
        bw.SetGraph(&g);
        bw.BeginCycle(0, kRate, kRate * 600);
        EXPECT_DOUBLE_EQ(bw.Cycle().period, c.period);
        std::vector<double> starts;
        // 5 * 14700 frames is five cycles of the slowest case (3 Hz), so every case sees at least
        // four distinct starts. A start is recorded only when it changes.
        for (uint32_t p = 0; p < 5 * 14700; ++p) {
            const CycleState& s = bw.Advance();
            if (starts.empty() || starts.back() != s.cycleStart)
                starts.push_back(s.cycleStart);
        }
        ASSERT_GE(starts.size(), 4u);
        // The first boundary is position + exact period; later ones move by whole frames.
        EXPECT_DOUBLE_EQ(starts[1], c.period);
        EXPECT_DOUBLE_EQ(starts[2] - starts[1], c.step);
        EXPECT_DOUBLE_EQ(starts[3] - starts[2], c.step);
    }
}

TEST(SessionCycle, SetPositionRewindsWithoutLosingTheCycle) {
    CGraph g;
    // This level is overwritten below, because the bilateral global reads its graph as cycles per
    // minute, where (cpm - 1) / 1199 spans 1..1200 CPM.
    g.SetFlat(Level(10));
    CBilateralGlobal bl;
    bl.SetGraph(&g);
    g.SetFlat((600.0 - 1) / 1199); // 600 CPM = 10 Hz
    // The cycle begins at frame 1000 with a 4410-frame period at 10 Hz. The 10000 advances cross
    // two boundaries, so the kept cycle start is no longer 1000, and rewinding must not reset it.
    bl.BeginCycle(1000, kRate, kRate * 60);
    EXPECT_DOUBLE_EQ(bl.Cycle().frequency, 10.0);
    for (int i = 0; i < 10000; ++i)
        bl.Advance();
    CycleState kept = bl.Cycle();
    bl.SetPosition(1000);
    EXPECT_EQ(bl.Position(), 1000u);
    EXPECT_DOUBLE_EQ(bl.Cycle().cycleStart, kept.cycleStart);
}

TEST(Entrainment, BeatTypesAtFullDepth) {
    CGraph g;
    g.SetFlat(Level(10));
    CBrainwavesGlobal session;
    session.SetGraph(&g);
    session.BeginCycle(0, kRate, kRate * 60);

    // Builds a fresh local for each call so every measurement starts from frame 0. It processes
    // target + 1 frames, resetting the frame to unity each time, so the returned pair is the gain
    // at frame target. With a local frequency of 1 that frame is phase target / 44100. Beat types
    // used: 0 binaural, 1 monaural, 2 isochronic, 3 wide, 4 narrow.
    auto phaseGain = [&](int beatType, bool swap, double phase) {
        CBrainwavesLocal bw;
        bw.m_enabled = true;
        bw.m_segmentSource = true;
        bw.m_frequency.SetValue(1.0); // one cycle per second: phase = frame / 44100
        bw.m_strength.SetValue(100);
        bw.SetBeatType(beatType);
        bw.m_swapChannels = swap;
        bw.Attach(&session, 0, kRate, 0, kRate * 10);
        double l = 1, r = 1;
        auto target = static_cast<uint32_t>(phase * kRate);
        for (uint32_t p = 0; p <= target; ++p) {
            l = 1;
            r = 1;
            bw.Process(l, r);
        }
        return std::pair<double, double>{l, r};
    };

    // Binaural on a non-tone segment: opposite-phase amplitude modulation.
    auto [l1, r1] = phaseGain(0, false, 0.25); // sin = 1
    EXPECT_NEAR(l1, 1.0, 1e-6);
    EXPECT_NEAR(r1, 0.0, 1e-6);
    auto [l2, r2] = phaseGain(0, false, 0.75);
    EXPECT_NEAR(l2, 0.0, 1e-6);
    EXPECT_NEAR(r2, 1.0, 1e-6);
    // Swapping channels mirrors the first case: at the peak the left is silent and the right is
    // full.
    auto [l3, r3] = phaseGain(0, true, 0.25);
    EXPECT_NEAR(l3, 0.0, 1e-6);
    EXPECT_NEAR(r3, 1.0, 1e-6);
    // Monaural: the same gain on both sides; silent at the trough.
    auto [l4, r4] = phaseGain(1, false, 0.75);
    EXPECT_NEAR(l4, 0.0, 1e-6);
    EXPECT_NEAR(r4, 0.0, 1e-6);
    // Isochronic narrow: full from 0.05 to 0.2, silent from 0.25 on.
    for (double phase : {0.06, 0.1, 0.19})
        EXPECT_NEAR(phaseGain(4, false, phase).first, 1.0, 1e-9) << phase;
    // EXPECT_EQ rather than NEAR: outside the pulse the gain must be exactly zero.
    for (double phase : {0.25, 0.5, 0.99})
        EXPECT_EQ(phaseGain(4, false, phase).first, 0.0) << phase;
    // 0.025 is half-way through the 0..0.05 rise, so the gain is about 0.5.
    EXPECT_NEAR(phaseGain(4, false, 0.025).first, 0.5, 1e-3); // half-way up the rise
    // Isochronic (0.5 duty) and wide (0.75).
    EXPECT_NEAR(phaseGain(2, false, 0.3).first, 1.0, 1e-9);
    // At phase 0.6 the 0.5 duty pulse is over, while the 0.75 wide pulse is still fully on.
    EXPECT_EQ(phaseGain(2, false, 0.6).first, 0.0);
    EXPECT_NEAR(phaseGain(3, false, 0.6).first, 1.0, 1e-9);
}

// A default local is not enabled: it leaves the frame untouched and does not even advance
// m_position. A tone segment with binaural enabled also passes every frame through unchanged for
// 5000 frames, checked exactly.
TEST(Entrainment, OffLeavesTheFrameAndToneBinauralIsLeftToTheTone) {
    CBrainwavesGlobal session;
    CGraph g;
    session.SetGraph(&g);
    session.BeginCycle(0, kRate, kRate);
    CBrainwavesLocal off;
    off.m_swapChannels = true;
    off.Attach(&session, 0, kRate, 0, kRate);
    double l = 0.3, r = 0.7;
    off.Process(l, r);
    EXPECT_EQ(l, 0.3);
    EXPECT_EQ(r, 0.7);
    EXPECT_EQ(off.m_position, 0u);

    CBrainwavesLocal tone;
    tone.m_toneFlag = true;
    tone.m_enabled = true;
    tone.m_strength.SetValue(100);
    tone.Attach(&session, 0, kRate, 0, kRate);
    for (int i = 0; i < 5000; ++i) {
        l = 0.3;
        r = 0.7;
        tone.Process(l, r);
        ASSERT_EQ(l, 0.3);
        ASSERT_EQ(r, 0.7);
    }
}

TEST(Bilateral, TravelsBetweenTheEarsAndInverseStartsOpposite) {
    CGraph g;
    g.SetFlat((60.0 - 1) / 1199); // 60 CPM
    CBilateralGlobal session;
    session.SetGraph(&g);
    session.BeginCycle(0, kRate, kRate * 60);
    // Each call re-runs BeginCycle after Attach, because an earlier call already advanced the
    // shared session. Here the session is advanced after every Process, so the local follows the
    // global cycle. At 60 CPM one cycle is 44100 frames, and phase 0.25 is frame 11025, where the
    // sine is 1.
    auto at = [&](bool inverse, bool alternate, double phase) {
        CBilateralLocal bl;
        bl.m_enabled = true;
        bl.m_inverse = inverse;
        bl.m_alternate = alternate;
        bl.Attach(&session, 0, kRate, 0, kRate * 10);
        session.BeginCycle(0, kRate, kRate * 60);
        double l = 1, r = 1;
        auto target = static_cast<uint32_t>(phase * kRate);
        for (uint32_t p = 0; p <= target; ++p) {
            l = 1;
            r = 1;
            bl.Process(l, r);
            session.Advance();
        }
        return std::pair<double, double>{l, r};
    };
    auto [l, r] = at(false, false, 0.25); // s = 1: e = 1, f = 0
    EXPECT_NEAR(l, 1.0, 1e-6);
    EXPECT_NEAR(r, 0.0, 1e-6);
    auto [li, ri] = at(true, false, 0.25);
    EXPECT_NEAR(li, 0.0, 1e-6);
    EXPECT_NEAR(ri, 1.0, 1e-6);
    // Phase 0 has sine 0: the sound is centred and both sides are full.
    auto [lc, rc] = at(false, false, 0.0); // centre: both full
    EXPECT_NEAR(lc, 1.0, 1e-6);
    EXPECT_NEAR(rc, 1.0, 1e-6);
    auto [la, ra] = at(false, true, 0.0); // alternate dips at the centre: 2 * 0.125
    EXPECT_NEAR(la, 0.25, 1e-6);
    EXPECT_NEAR(ra, 0.25, 1e-6);
}

// The session's sine is remembered per frame for the segments that share it; a different
// cycle at the same frame, or another frame in the same slot, is computed afresh.
TEST(Bilateral, RememberedCycleSineIsTheDirectValue) {
    // Each CycleState lists frequency, cycle start, a third value and period. For b, 35280 = 44100
    // / 1.25, and 79380 is start plus period. The asks repeat a frame, switch cycle at the same
    // frame, visit 5 + 1024 and then return to 5. For b at 44099 the offset is -1, which gives a
    // small negative sine.
    CBilateralGlobal session;
    const CycleState a{1.0, 0.0, 44100.0, 44100.0};
    const CycleState b{1.25, 44100.0, 79380.0, 35280.0};
    const struct {
        uint32_t position;
        const CycleState* cycle;
    } asks[] = {{5, &a}, {5, &a}, {5, &b}, {5 + 1024, &a}, {5, &a}, {44099, &a}, {44099, &b}};
    for (const auto& ask : asks) {
        // Repeating the formula here makes EXPECT_EQ require a bit-identical value, whether the
        // session computes the sine or returns a remembered one.
        const double direct = std::sin(2.0 * 3.14159265358979323846 *
                                       (ask.position - ask.cycle->cycleStart) / ask.cycle->period);
        EXPECT_EQ(session.CycleSine(ask.position, *ask.cycle), direct) << ask.position;
    }
}
