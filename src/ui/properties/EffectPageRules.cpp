/*
 * Pure functions that derive which effect-page controls are enabled from the chosen mode, the beat
 * type, the segment type and the playing state; nothing is kept between calls.
 */
#include "ui/properties/EffectPageRules.h"

#include "model/BilateralLocal.h"
#include "model/BrainwavesLocal.h"

BrainwavesEnabling BrainwavesRules(int choice, int32_t beatType, bool toneSegment, bool playing) {
    BrainwavesEnabling e;
    e.modeLists = !playing;
    // With no entrainment only the mode lists can be enabled, and only while not playing; the
    // other fields keep their false defaults.
    if (choice == CBrainwavesLocal::NoEntrainment)
        return e;
    const bool binaural = beatType == static_cast<int32_t>(BeatType::Binaural);
    // A tone segment makes its binaural beat by detuning its carriers: no frequency of its own.
    e.frequency = !(toneSegment && binaural);
    e.strength = choice == CBrainwavesLocal::SegmentEntrainment;
    e.swapChannels = binaural && !playing;
    return e;
}

BilateralEnabling BilateralRules(int choice, bool playing) {
    BilateralEnabling e;
    e.modeControls = !playing;
    if (choice == CBilateralLocal::NoBilateral)
        return e;
    e.rate = true;
    e.strength = choice == CBilateralLocal::SegmentBilateral;
    return e;
}
