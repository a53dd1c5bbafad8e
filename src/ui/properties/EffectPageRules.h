#pragma once
// Which controls of the brainwaves and bilateral pages are enabled, from the segment's settings
// and the playing state. The pages apply the result to their rows, lists and check boxes.
// Any thread.

#include <cstdint>

/// Enabled state of the brainwaves page.
struct BrainwavesEnabling {
    bool modeLists = true; // "Entrainment mode" and "Entrainment type"
    bool frequency = false;
    bool strength = false;
    bool swapChannels = false;
};

/// Enabled state of the bilateral page.
struct BilateralEnabling {
    bool modeControls = true; // "Bilateral mode", "Inverse direction", "Alternate stereo ..."
    bool rate = false;
    bool strength = false;
};

/// `choice`: 0 "No Entrainment", 1 "Session Entrainment", 2 "Segment Entrainment";
/// `beatType` 0 "Binaural Beat" .. 4; `toneSegment`: the segment is a "Tone" segment.
BrainwavesEnabling BrainwavesRules(int choice, int32_t beatType, bool toneSegment, bool playing);
/// `choice`: 0 "No Bilateral Sound", 1 "Session Bilateral Sound", 2 "Segment Bilateral Sound".
BilateralEnabling BilateralRules(int choice, bool playing);
