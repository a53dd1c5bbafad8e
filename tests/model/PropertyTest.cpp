/*
 * Checks smart properties in fixed-value, graph and auto-graph modes, the random generator behind
 * auto-graphs, and the default values and session formulas of the effect records. A property maps
 * a graph level in 0..1 onto its minimum..maximum range. Value mode keeps one level on the graph.
 * Auto-graph mode walks between random levels in periods of a set length. Tests that need a
 * repeatable walk fix the seed with RandomFixSeed and release it with RandomClearFixedSeed before
 * they end.
 */
#include "model/BilateralGlobal.h"
#include "model/BilateralLocal.h"
#include "model/BrainwavesGlobal.h"
#include "model/BrainwavesLocal.h"
#include "model/EffectsLocal.h"
#include "model/Random.h"
#include "model/SmartProperty.h"

#include <gtest/gtest.h>

// SetValue stores the value as a level scaled to the range plus 0.0001 (75 in 0..100 gives 0.7501)
// and switches to Value mode, where every position, even outside 0..1, returns the value.
TEST(SmartProperty, SetValueStoresLevelJustAboveAndSwitchesToValueMode) {
    CSmartProperty p;
    p.Init(PropertyMode::Graph, "Volume", "%", true, 0, 100);
    // Init starts at the middle of the range: 50 for 0..100.
    EXPECT_DOUBLE_EQ(p.m_value, 50.0);
    EXPECT_DOUBLE_EQ(p.m_autoGraph.m_lowerLimit, 0.0);
    EXPECT_DOUBLE_EQ(p.m_autoGraph.m_rangeHigh, 100.0);
    p.SetValue(75);
    EXPECT_EQ(p.GetMode(), PropertyMode::Value);
    CDPoint pt;
    p.m_graph.GetPoint(0, pt);
    EXPECT_DOUBLE_EQ(pt.y, 0.75 + 0.0001);
    for (double x : {-1.0, 0.0, 0.4, 2.0})
        EXPECT_DOUBLE_EQ(p.ValueAt(x), 75.0);
}

TEST(SmartProperty, GraphModeMapsLevelsAndClampsOutsideTheSpan) {
    CSmartProperty p;
    p.Init(PropertyMode::Graph, "Carrier", "Hz", true, 20, 20000);
    p.m_graph.SetPoints({{0, 0}, {1, 1}});
    // A level maps to minimum + level × (maximum − minimum): 20 + 0.5 × 19980 = 10010.
    EXPECT_DOUBLE_EQ(p.ValueAt(0.5), 0.5 * 19980 + 20);
    EXPECT_DOUBLE_EQ(p.ValueAt(1.5), 20.0); // graph gives 0 outside 0..1: the minimum
    p.m_graph.SetPoints({{0, 1.2}, {1, 1.2}});
    // A level above 1 is clamped to the maximum.
    EXPECT_DOUBLE_EQ(p.ValueAt(0.5), 20000.0);
    // Writing m_mode directly bypasses SetMode, to reach the branch for an unknown mode.
    p.m_mode = 9;
    EXPECT_DOUBLE_EQ(p.ValueAt(0.5), 20.0); // unknown mode gives 0, raised to the minimum
}

// CopyFrom takes the mode, range, value and auto-graph settings, but keeps the target's name, unit
// and precise flag.
TEST(SmartProperty, CopyKeepsNameUnitAndPrecision) {
    CSmartProperty a, b;
    a.Init(PropertyMode::Value, "A", "Hz", true, 1, 5);
    b.Init(PropertyMode::Value, "B", "%", false, 0, 100);
    a.SetValue(3);
    a.SetMode(PropertyMode::AutoGraph);
    a.m_autoGraph.m_changeRate = 6;
    b.CopyFrom(a);
    EXPECT_EQ(b.m_name, "B");
    EXPECT_EQ(b.m_unit, "%");
    EXPECT_FALSE(b.m_precise);
    EXPECT_EQ(b.GetMode(), PropertyMode::AutoGraph);
    EXPECT_DOUBLE_EQ(b.m_minimum, 1);
    EXPECT_DOUBLE_EQ(b.m_value, 3);
    EXPECT_EQ(b.m_autoGraph.m_changeRate, 6);
    // Formatting follows m_precise: b, not precise, gives "3"; a gives four decimals.
    EXPECT_EQ(b.FormatValue(3), "3");
    EXPECT_EQ(a.FormatValue(3), "3.0000");
}

// Each period of P calls to Next runs from m_fromLevel to m_toLevel, mapped into 10..30 as 10 + 20
// × level.
TEST(AutoGraph, StepsRunFromLevelToLevelWithinTheLimits) {
    RandomFixSeed(1234);
    for (int rate : {0, 3, 6}) {
        CAutoGraph g;
        g.m_lowerLimit = 10;
        g.m_upperLimit = 30;
        g.m_changeRate = rate;
        const uint32_t P = 50;
        g.StartAutoGraph(P);
        // The largest step between levels shrinks as the rate rises: rate 0 gives 0.25, rate 3
        // gives 4/7 × 0.245 + 0.005 = 0.145, rate 6 gives 1/7 × 0.245 + 0.005 = 0.04.
        double amplitude = (1 - rate / 7.0) * 0.245 + 0.005;
        for (int step = 0; step < 40; ++step) {
            // The first call of a period returns the from-level exactly, and the last lands within
            // 1e-12 of the to-level.
            double first = g.Next();
            EXPECT_DOUBLE_EQ(first, 10 + 20 * g.m_fromLevel) << "step " << step;
            EXPECT_LE(std::abs(g.m_toLevel - g.m_fromLevel), amplitude + 1e-12);
            double last = first;
            for (uint32_t i = 1; i < P; ++i) {
                last = g.Next();
                EXPECT_GE(last, 10.0);
                EXPECT_LE(last, 30.0);
            }
            EXPECT_NEAR(last, 10 + 20 * g.m_toLevel, 1e-12);
        }
    }
    RandomClearFixedSeed();
}

TEST(AutoGraph, FixedSeedReproducesTheWalk) {
    RandomFixSeed(99);
    CSmartProperty a;
    a.Init(PropertyMode::AutoGraph, "X", "", true, 0, 1);
    a.StartAutoGraph(10);
    std::vector<double> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(a.ValueAt(0));
    // With the seed fixed, starting again must replay the same 100 values as the first run.
    a.StartAutoGraph(10);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.ValueAt(0), first[i]);
    RandomClearFixedSeed();
}

TEST(Random, MatchesTheCLibraryGenerator) {
    RandomSeed(1);
    // The first values of the classic generator seeded with 1.
    EXPECT_EQ(RandomRaw(), 41);
    EXPECT_EQ(RandomRaw(), 18467);
    EXPECT_EQ(RandomRaw(), 6334);
    RandomSeed(1);
    // RandomUnit divides the raw value by 32767, and RandomBelow scales the next raw value and
    // truncates: 10 × 18467 / 32767 ≈ 5.64 gives 5.
    EXPECT_DOUBLE_EQ(RandomUnit(), 41 / 32767.0);
    EXPECT_EQ(RandomBelow(10), static_cast<int>(10 * (18467 / 32767.0)));
    // 100000 draws all stay below 1, so a unit draw times a count stays under that count.
    for (int i = 0; i < 100000; ++i) {
        double r = RandomUnit();
        ASSERT_LT(r, 1.0);
    }
}

TEST(EffectRecords, DefaultsAndSessionFormulas) {
    CBrainwavesLocal bw;
    CBilateralLocal bl;
    CEffectsLocal fx;
    EXPECT_FALSE(bw.m_enabled);
    EXPECT_DOUBLE_EQ(bw.m_strength.m_value, 40);
    EXPECT_DOUBLE_EQ(bw.m_frequency.m_value, 4);
    EXPECT_EQ(bw.m_strength.m_name, "Stength");
    EXPECT_FALSE(bl.m_enabled);
    EXPECT_DOUBLE_EQ(bl.m_strength.m_value, 100);
    EXPECT_DOUBLE_EQ(bl.m_rate.m_value, 60);
    for (const CSmartProperty& p : fx.m_effects)
        EXPECT_DOUBLE_EQ(p.m_value, 0);

    CGraph g;
    CBrainwavesGlobal bwg;
    CBilateralGlobal blg;
    bwg.SetGraph(&g);
    blg.SetGraph(&g);
    // With a flat global graph, level 0 gives the lowest brainwave frequency, 0.1 Hz, and a rate
    // of 1; level 1 gives 100 Hz and 1200.
    g.SetFlat(0);
    EXPECT_DOUBLE_EQ(bwg.FrequencyAt(0.5), 0.1);
    EXPECT_DOUBLE_EQ(blg.RateAt(0.5), 1);
    g.SetFlat(1);
    EXPECT_DOUBLE_EQ(bwg.FrequencyAt(0.5), 100);
    EXPECT_DOUBLE_EQ(blg.RateAt(0.5), 1200);
    // These levels reproduce the local defaults, 4 Hz and a rate of 60.
    g.SetFlat(0.039039039039039033);
    EXPECT_NEAR(bwg.FrequencyAt(0.2), 4.0, 1e-12);
    g.SetFlat(0.04920767306088407);
    EXPECT_NEAR(blg.RateAt(0.2), 60.0, 1e-12);

    // A segment frequency graph below 0.1 Hz is raised to 0.1.
    bw.m_segmentSource = true;
    // With m_segmentSource set, the segment's own frequency graph is used, and its result is
    // raised to 0.1.
    bw.m_frequency.SetMode(PropertyMode::Graph);
    bw.m_frequency.m_graph.SetFlat(-0.5);
    EXPECT_DOUBLE_EQ(bw.EffectiveFrequency(0.5, 0.5, bwg), 0.1);
    // Without it, the global graph decides: level 1 gives 100 Hz.
    bw.m_segmentSource = false;
    g.SetFlat(1);
    EXPECT_DOUBLE_EQ(bw.EffectiveFrequency(0.5, 0.5, bwg), 100);
}

TEST(EffectRecords, ChoicesAndSwapChannels) {
    CBrainwavesLocal bw;
    bw.SetChoice(CBrainwavesLocal::SegmentEntrainment);
    EXPECT_TRUE(bw.m_enabled);
    EXPECT_TRUE(bw.m_segmentSource);
    bw.m_swapChannels = true;
    // Both beat types clear m_swapChannels.
    bw.SetBeatType(1);
    EXPECT_FALSE(bw.m_swapChannels);
    bw.SetBeatType(0);
    EXPECT_FALSE(bw.m_swapChannels);
    bw.m_swapChannels = true;
    // Choosing no entrainment also clears the swap, and GetChoice then reports 0.
    bw.SetChoice(CBrainwavesLocal::NoEntrainment);
    EXPECT_FALSE(bw.m_swapChannels);
    EXPECT_EQ(bw.GetChoice(), 0);

    CBrainwavesLocal tone;
    tone.m_toneFlag = true;
    CBrainwavesLocal music;
    // CopyFrom does not carry m_toneFlag.
    music.CopyFrom(tone);
    EXPECT_FALSE(music.m_toneFlag);

    CBilateralLocal bl;
    bl.m_alternate = true;
    bl.m_inverse = true;
    // SetDefaults resets m_inverse but leaves m_alternate as it was.
    bl.SetDefaults();
    EXPECT_TRUE(bl.m_alternate);
    EXPECT_FALSE(bl.m_inverse);
}
