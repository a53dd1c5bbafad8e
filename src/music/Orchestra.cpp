/*
 * Builds a music's performers from random draws. A melodic performer takes its styles from
 * cumulative probability tables, an instrument from the playable part of the orchestra list, a
 * register clipped to that instrument's keys, a loudness, a pan and note lengths stepped upwards
 * through kMusicNoteLengths. Drum performers come from a fixed list of five with drawn keys and
 * loudness. Drum channels count on from the performers already present.
 */
#include "music/Orchestra.h"

#include "model/Random.h"
#include "music/Music.h"
#include "music/MusicInstrument.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Returns the first index whose cumulative limit is at least u; with {0.2, 0.5, 0.75, 1.0}, u =
// 0.6 gives 2. The result is 3 when u is above every limit.
int FirstAtOrBelow(const double (&limits)[4], double u) {
    for (int k = 0; k < 4; ++k) {
        if (u <= limits[k])
            return k;
    }
    return 3;
}

// Only an exact match counts; any other length gives -1.
int NoteLengthIndex(double length) {
    for (int i = 0; i < 5; ++i) {
        if (kMusicNoteLengths[i] == length)
            return i;
    }
    return -1;
}

// Draws an index from a to j inclusive, capped at 4: a = 2, j = 4, u = 0.5 gives 2 + int(1.5) = 3.
int NextLengthIndex(int a, int j) {
    return std::min(a + static_cast<int>(RandomUnit() * (j - a + 1)), 4);
}

// The min keeps the index below N even if the product reaches N.
template <size_t N> int32_t DrawKey(const int32_t (&keys)[N]) {
    return keys[std::min(static_cast<size_t>(RandomUnit() * N), N - 1)];
}

} // namespace

void CreateMelodicPerformers(CMusic& music) {
    CMusicParams& params = music.m_params;
    const InstrumentTable& table =
        params.m_instruments ? *params.m_instruments : SharedInstrumentTable();
    // Ids that the table does not know (only in damaged files) cannot be played.
    std::vector<int32_t> orchestra;
    for (int32_t id : params.m_orchestra) {
        if (FindInstrument(table, id))
            orchestra.push_back(id);
    }
    params.m_melodicCount = 0;
    if (orchestra.empty())
        return;

    const double slot = params.m_slotLength;
    for (int i = 0; i < params.m_performerLimit; ++i) {
        CMusicPerformer p;
        p.m_params = &params;
        p.m_drum = false;
        p.m_channel = i;
        p.m_melodyStyle = FirstAtOrBelow({0.2, 0.5, 0.75, 1.0}, RandomUnit());
        p.m_rhythmStyle = FirstAtOrBelow({0.1, 0.4, 0.7, 1.0}, RandomUnit());
        p.m_motifLength = 2;
        if (p.m_melodyStyle == 2 || p.m_rhythmStyle == 2) {
            const int n = params.m_barsPerPhrase * params.m_beatsPerBar;
            // With 4 bars of 4 beats, n = 16 and log2 n - 1 = 3, so e is 1..4 and the motif is 2,
            // 4, 8 or 16 beats.
            const int e = static_cast<int>(RandomUnit() * (std::log2(n) - 1.0) + 1.0 + 0.5);
            p.m_motifLength = std::max(2, static_cast<int>(std::pow(2.0, e)));
        }
        const auto pick = static_cast<size_t>(RandomUnit() * orchestra.size());
        p.m_instrument = orchestra[std::min(pick, orchestra.size() - 1)];
        const CMusicInstrument& instrument = *FindInstrument(table, p.m_instrument);

        // Low is drawn in 24..47 and high in 48..71, each clipped to the instrument's keys.
        const int low = std::max(static_cast<int>(24 + 24 * RandomUnit()), instrument.m_lowestKey);
        const int high =
            std::min(static_cast<int>(48 + 24 * RandomUnit()), instrument.m_highestKey);
        // With low 30, high 60 and u = 0.5: 60 - 6 + 6 - 15 = 45, then clamped into low..high.
        int centre = high - 6 + static_cast<int>(12 * RandomUnit()) - (high - low) / 2;
        centre = std::max(centre, low);
        centre = std::min(centre, high);
        p.m_centreKey = centre;
        p.m_lowestKey = low;
        p.m_highestKey = high;

        // Loudness lies just above 0.14 up to 0.56.
        p.m_baseDynamic = ((1.0 - RandomUnit()) * 0.6 + 0.2) * 0.7;
        p.m_pan = RandomUnit();

        // 0.5 and 2.0 beats at 0.125 per slot give 4 and 16 slots.
        if (p.m_rhythmStyle == 0) {
            p.m_shortestNote = static_cast<int32_t>(params.m_minNoteLength / slot);
            p.m_longestNote = static_cast<int32_t>(params.m_maxNoteLength / slot);
        } else {
            int first = NoteLengthIndex(params.m_minNoteLength);
            int last = NoteLengthIndex(params.m_maxNoteLength);
            if (first < 0 || last < 0) {
                first = 0;
                last = 4;
            }
            // Sustained instruments start at index 2 (half a beat); the longest is drawn from the
            // shortest's index upwards.
            int a = std::max(instrument.m_decaying ? 0 : 2, first);
            a = NextLengthIndex(a, last);
            p.m_shortestNote = static_cast<int32_t>(kMusicNoteLengths[a] / slot);
            a = NextLengthIndex(a, last);
            p.m_longestNote = static_cast<int32_t>(kMusicNoteLengths[a] / slot);
        }
        music.m_performers.push_back(std::move(p));
        ++params.m_melodicCount;
    }
}

void CreateDrumPerformers(CMusic& music) {
    CMusicParams& params = music.m_params;
    const double slot = params.m_slotLength;
    const double minLength = params.m_minNoteLength;
    const double maxLength = params.m_maxNoteLength;
    struct Drum {
        int kind; // 0 bass drum, 1 snare, 2 tom
        int32_t motif;
        double shortest, longest, loudness;
    };
    // Each entry gives kind, motif beats, shortest and longest length in beats, and loudness; with
    // lengths 0.5 and 2.0 the snare spans 0.25..2.0 beats.
    const Drum drums[CMusic::kDrumPerformers] = {
        {0, 2, 1.0, 2.0, 0.4},
        {1, 4, std::max(0.5 * minLength, 0.25), std::min(2 * maxLength, 2.0), 0.7},
        {2, 2, std::max(0.5 * minLength, 0.5), std::min(2 * maxLength, 2.0), 0.5},
        {2, 2, std::max(0.5 * minLength, 0.5), std::min(2 * maxLength, 2.0), 0.5},
        {2, 2, std::max(0.5 * minLength, 0.5), std::min(2 * maxLength, 2.0), 0.5},
    };
    int channel = static_cast<int>(music.m_performers.size());
    for (const Drum& d : drums) {
        CMusicPerformer p;
        p.m_params = &params;
        p.m_drum = true;
        p.m_channel = channel++;
        p.m_instrument = d.kind == 0   ? DrawKey(kBassDrumKeys)
                         : d.kind == 1 ? DrawKey(kSnareKeys)
                                       : DrawKey(kTomKeys);
        // Loudness is 70 to 100 percent of the entry's level.
        p.m_baseDynamic = (1.0 - 0.3 * RandomUnit()) * d.loudness;
        // A drum's melody is never heard; "fresh" keeps a drum from ever leading the
        // melodic performers (the leader is the first performer that follows the pattern).
        p.m_melodyStyle = 3;
        // Style 2 has each drum repeat its own motif of d.motif beats.
        p.m_rhythmStyle = 2;
        p.m_motifLength = d.motif;
        p.m_shortestNote = static_cast<int32_t>(d.shortest / slot);
        p.m_longestNote = static_cast<int32_t>(d.longest / slot);
        p.m_centreKey = 0;
        p.m_lowestKey = 0;
        p.m_highestKey = 0;
        music.m_performers.push_back(std::move(p));
    }
}
