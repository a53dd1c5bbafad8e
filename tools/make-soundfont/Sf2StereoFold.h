#pragma once
// Folds the stereo pairs of a soundfont's instruments into single zones, so that a note starts
// one voice where it started two. General MIDI fonts record many instruments as a left and a
// right sample played by two zones of the same keys and settings, panned apart; a synthesizer
// pays for every voice, and the orchestra places each performer with its channel pan anyway.
//
// A pair whose halves share length and loop points becomes one mono sample mixed from both (a
// half recorded in opposite polarity is turned over first); a pair whose halves differ keeps one
// half. Either way the new zone sits between the two pans and is as loud as the pair was: the
// energy of the pair's stereo output (FluidSynth's constant-power pan law, channel pan centred)
// is matched, in the sample points as far as they have headroom and by the zone's attenuation
// beyond that. Zones that differ in anything but sample and pan (a detuned or octave layer,
// another filter or envelope) are left alone. Samples no longer used are dropped.
// Single-threaded tool code.

#include "Sf2File.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

/// What a fold changed.
struct Sf2FoldSummary {
    int mixedPairs = 0;   // pairs now played from one mixed mono sample
    int keptHalves = 0;   // pairs whose halves differ, now played from one half
    int turnedHalves = 0; // mixed pairs whose second half was in opposite polarity
    int droppedSamples = 0;
};

class Sf2StereoFold {
public:
    /// Folds every instrument of `font`, a font built in memory (its points in m_points, its lists
    /// ending with their terminal records). Presets are not touched.
    static Sf2FoldSummary Apply(Sf2File& font);

    /// Output gain of a voice at `pan` (-500 left .. 500 right, tenths of a percent) on the left
    /// or right channel, as FluidSynth computes it.
    static double PanGain(int pan, bool left);

private:
    struct Zone {
        std::vector<Sf2GeneratorRecord> gens;
        std::vector<Sf2Modulator> mods;
    };
    /// Generator values of a zone after its instrument's global zone and the defaults.
    using Values = std::vector<std::int32_t>;

    explicit Sf2StereoFold(Sf2File& font) : m_font(font) {}
    void FoldInstrument(std::vector<Zone>& zones);
    /// The zones play the same keys the same way but for their samples and pans.
    bool SameButSampleAndPan(const Zone& a, const Values& va, const Zone& b,
                             const Values& vb) const;
    /// Makes `zone` (values va) play for itself and its partner (values vb), which the caller
    /// then removes; false when their samples cannot share one zone.
    bool FoldPair(Zone& zone, const Values& va, const Values& vb, const Values& global);
    /// A sample of `points` (scaled by `gain`) shaped like sample `like`, appended to the font.
    std::uint16_t AddSample(const Sf2SampleHeader& like, const std::vector<double>& points,
                            double gain, const std::string& name);
    void DropUnusedSamples();
    void Rebuild(const std::vector<std::vector<Zone>>& instruments);

    Sf2File& m_font;
    Sf2FoldSummary m_summary;
    /// Samples made so far: (first sample, second sample or -1, second half turned over, gain in
    /// hundredths of a dB) -> sample.
    std::map<std::tuple<int, int, bool, int>, std::uint16_t> m_made;
};
