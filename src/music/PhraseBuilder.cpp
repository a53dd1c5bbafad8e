/*
 * Builds the phrases of the composer on a grid of slots. MakeFreshPhrase and MakeVariation lay out
 * the chords bar by bar and fill the slot degrees. They then draw a pitch contour and a rhythm of
 * onsets by halving spans recursively, and collapse the two into notes with MakeNotes. In copy or
 * variation mode, a span can be taken whole from a reference phrase, so variations keep parts of
 * their source. Motif repetition overwrites the later blocks of the pitch or onset slots with the
 * first block.
 */
#include "music/PhraseBuilder.h"

#include "model/Random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Phrases longer than 16 bars of 16 beats are not something the composer makes; grids beyond
// this come only from damaged files.
constexpr double kMaxSlots = 16 * 16 * 8 * 4;

// Keys from damaged files can be anything; sums and midpoints are taken in 64 bits and brought
// back into range so that they never overflow.
int ToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

const CMusicPhrase& EmptyReference() {
    static const CMusicPhrase empty;
    return empty;
}

template <typename T>
void CopyRange(std::vector<T>& to, const std::vector<T>& from, int start, int end) {
    const int stop = std::min({end, static_cast<int>(to.size()), static_cast<int>(from.size())});
    for (int i = std::max(start, 0); i < stop; ++i)
        to[i] = from[i];
}

// The copy test of the variation modes: draws only when the reference has chords and the span
// is shorter than the phrase.
bool CopiesReference(CMusicParams& params, const CMusicPhrase& reference, int n, int slots) {
    // A span is copied when the draw exceeds the variation probability. With a probability of 0.3,
    // that gives a 0.7 chance per span. A top-level span covering the whole phrase is never
    // copied, so it is always split at least once.
    return !reference.m_chords.empty() && n < slots && RandomUnit() > params.m_variationProbability;
}

void AppendBarChords(const CMusicParams& params, CMusicPhrase& phrase, int& previous) {
    // A bar holds one chord or, with m_twoChordProbability, two chords; with 4 beats per bar, two
    // chords get 2 beats each.
    const int n = RandomUnit() <= params.m_twoChordProbability ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        const int degree = CMusicChord::NextDegree(previous);
        phrase.m_chords.emplace_back(degree, static_cast<double>(params.m_beatsPerBar) / n);
        previous = degree;
    }
}

void RepeatMotif(const CMusicParams& params, auto& slots, int motifBeats) {
    // The block holds motifBeats / slot length slots, and fewer than 3 becomes 2, which keeps the
    // division nonzero. With 2 beats and 0.25-beat slots, c = 8, and a 64-slot phrase copies block
    // 0 over blocks 1 to 7; blocks past the vector end are skipped.
    int c = static_cast<int>(motifBeats / params.m_slotLength);
    if (c < 3)
        c = 2;
    const int size = static_cast<int>(slots.size());
    const int blocks = PhraseSlotCount(params) / c;
    for (int k = 1; k < blocks; ++k) {
        for (int i = 0; i < c && (k + 1) * c <= size; ++i)
            slots[k * c + i] = slots[i];
    }
}

} // namespace

int PhraseSlotCount(const CMusicParams& params) {
    // The negated test also rejects a NaN slot length. For example, 4 bars of 4 beats in 0.25-beat
    // slots give 64 slots.
    if (!(params.m_slotLength > 0.0) || params.m_beatsPerBar <= 0 || params.m_barsPerPhrase <= 0)
        return 0;
    const double slots =
        static_cast<double>(params.m_barsPerPhrase) * params.m_beatsPerBar / params.m_slotLength;
    return slots >= 1.0 && slots <= kMaxSlots ? static_cast<int>(slots) : 0;
}

void MakeContour(CMusicParams& params, CMusicPhrase& phrase, int start, int end, int pStart,
                 int pEnd, double range, const CMusicPhrase& reference) {
    const int slots = PhraseSlotCount(params);
    // Only the left half is recursed into; the loop then continues with the right half, from the
    // split level towards pEnd.
    for (;;) {
        const int n = end - start;
        if (phrase.m_melodyMode != CMusicPhrase::kFresh) {
            if (phrase.m_melodyMode == CMusicPhrase::kCopy ||
                (phrase.m_melodyMode == CMusicPhrase::kVariation &&
                 CopiesReference(params, reference, n, slots))) {
                CopyRange(phrase.m_slotPitches, reference.m_slotPitches, start, end);
                return;
            }
        }
        // The split point lies 1 to about range beats away from the midpoint of the ends, up or
        // down, and range shrinks by 0.7 at each level. With ends 60 and 64, range 5 and d = +3,
        // the left half goes 60→65 and the right half 65→64.
        const int b = static_cast<int>(std::ceil(RandomUnit() * (range - 1.0)));
        const int s = RandomUnit() >= 0.5 ? 1 : -1;
        const int d = s * (b + 1);
        const int mid = ToInt((static_cast<int64_t>(pStart) + pEnd) / 2);
        if (n < 2) {
            const int key = params.m_scale.Snap(ToInt(static_cast<int64_t>(mid) + d));
            const int stop = std::min(end, static_cast<int>(phrase.m_slotPitches.size()));
            for (int i = std::max(start, 0); i < stop; ++i)
                phrase.m_slotPitches[i] = key;
            return;
        }
        const int k = (start + end) / 2;
        range = 0.7 * range;
        const int level = ToInt(static_cast<int64_t>(mid) + d);
        MakeContour(params, phrase, start, k, pStart, level, range, reference);
        start = k;
        pStart = level;
    }
}

void MakeOnsets(CMusicParams& params, CMusicPhrase& phrase, int start, int end, int lo, int hi,
                const CMusicPhrase& reference) {
    const int slots = PhraseSlotCount(params);
    for (;;) {
        const int n = end - start;
        if (phrase.m_rhythmMode != CMusicPhrase::kFresh) {
            if (phrase.m_rhythmMode == CMusicPhrase::kCopy ||
                (phrase.m_rhythmMode == CMusicPhrase::kVariation &&
                 CopiesReference(params, reference, n, slots))) {
                CopyRange(phrase.m_slotOnsets, reference.m_slotOnsets, start, end);
                return;
            }
        }
        // A span of one slot cannot be split: without the n <= 1 test a shortest length of 0
        // slots (only in damaged files) would halve an empty span for ever.
        if (n <= lo || n <= 1 || (n <= hi && RandomUnit() > 0.5)) {
            const int stop = std::min(end, static_cast<int>(phrase.m_slotOnsets.size()));
            for (int i = std::max(start, 0); i < stop; ++i)
                phrase.m_slotOnsets[i] = i == start ? 1 : 0;
            return;
        }
        // With lo 2 and hi 4, a span of 8 always splits into 4 + 4, and each 4 either stays one
        // note or splits into 2 + 2 with even chance.
        const int k = (start + end) / 2;
        MakeOnsets(params, phrase, start, k, lo, hi, reference);
        start = k;
    }
}

void FillSlotDegrees(const CMusicParams& params, CMusicPhrase& phrase) {
    const int slots = PhraseSlotCount(params);
    phrase.m_slotDegrees.assign(slots, 0);
    int c = 0;
    for (const CMusicChord& chord : phrase.m_chords) {
        // Slots beyond the total chord length keep degree 0.
        const int e = static_cast<int>(chord.m_length / params.m_slotLength);
        for (int i = 0; i < e && c < slots; ++i)
            phrase.m_slotDegrees[c++] = chord.m_degree;
    }
    phrase.m_chordIndex = 0;
}

void FillOnsetsByChord(CMusicParams& params, CMusicPhrase& phrase, int shortestSlots,
                       int longestSlots, const CMusicPhrase& reference) {
    const int slots = PhraseSlotCount(params);
    phrase.m_slotOnsets.assign(slots, 0);
    int c = 0;
    for (size_t i = 0; i < phrase.m_chords.size() && c < slots; ++i) {
        // Each chord's span is built separately, so a freshly made chord always starts with an
        // onset, and hi is capped at the chord's slot count. Slots after the last chord keep onset
        // 0 and join the last note.
        const int e = static_cast<int>(phrase.m_chords[i].m_length / params.m_slotLength);
        MakeOnsets(params, phrase, c, std::min(c + e, slots), shortestSlots,
                   std::min(longestSlots, e), reference);
        c += e;
    }
}

void MakeNotes(const CMusicParams& params, CMusicPhrase& phrase) {
    phrase.m_notes.clear();
    const int slots =
        std::min({PhraseSlotCount(params), static_cast<int>(phrase.m_slotPitches.size()),
                  static_cast<int>(phrase.m_slotOnsets.size())});
    int i = 0;
    // A note runs from its slot to the next onset. With onsets 1,0,0,1 and pitches 60,62,64,65,
    // the notes are 186/3 = 62 for 3 slots and 65 for 1 slot; the 64-bit mean truncates towards
    // zero.
    while (i < slots) {
        int j = 1;
        while (i + j < slots && phrase.m_slotOnsets[i + j] != 1)
            ++j;
        int64_t sum = 0;
        for (int s = i; s < i + j; ++s)
            sum += phrase.m_slotPitches[s];
        phrase.m_notes.emplace_back(params.m_scale.Snap(ToInt(sum / j)), j * params.m_slotLength);
        i += j;
    }
}

void MakeFreshPhrase(CMusicParams& params, double shortest, double longest, CMusicPhrase& out) {
    const int slots = PhraseSlotCount(params);
    out.m_params = &params;
    out.m_slotCount = slots;
    out.m_melodyMode = CMusicPhrase::kFresh;
    out.m_rhythmMode = CMusicPhrase::kFresh;
    out.m_chords.clear();
    int previous = CMusicChord::kNoDegree;
    for (int bar = 0; bar < params.m_barsPerPhrase; ++bar)
        AppendBarChords(params, out, previous);
    FillSlotDegrees(params, out);

    out.m_slotPitches.assign(slots, 0);
    // Both ends are drawn from 54 to 65.
    const int p0 = static_cast<int>(54 + 12 * RandomUnit());
    const int p1 = static_cast<int>(54 + 12 * RandomUnit());
    MakeContour(params, out, 0, slots, p0, p1, params.m_intervalRange, EmptyReference());

    FillOnsetsByChord(params, out, static_cast<int>(shortest / params.m_slotLength),
                      static_cast<int>(longest / params.m_slotLength), EmptyReference());
    MakeNotes(params, out);
}

void MakeVariation(CMusicParams& params, const CMusicPhrase& source, CMusicPhrase& out) {
    // Varying a phrase into itself works on a copy, because out is overwritten before source is
    // read.
    if (&source == &out) {
        const CMusicPhrase copy = source;
        MakeVariation(params, copy, out);
        return;
    }
    const int slots = PhraseSlotCount(params);
    out = source;
    out.m_params = &params;
    out.m_melodyMode = CMusicPhrase::kVariation;
    out.m_rhythmMode = CMusicPhrase::kVariation;
    out.m_chords.clear();

    RandomUnit(); // drawn and not used: part of the fixed order of draws that a seed reproduces
    // kept lies between 0 and the bars per phrase minus one. Each kept bar repeats source chords
    // from the start until a bar's beats are filled, and the renewed bars continue from the last
    // kept degree.
    const int kept = static_cast<int>(RandomUnit() * params.m_barsPerPhrase);
    for (int bar = 0; bar < kept; ++bar) {
        double length = 0.0;
        for (size_t i = 0; i < source.m_chords.size() && length < params.m_beatsPerBar; ++i) {
            out.m_chords.push_back(source.m_chords[i]);
            length += source.m_chords[i].m_length;
        }
    }
    int previous = out.m_chords.empty() ? CMusicChord::kNoDegree : out.m_chords.back().m_degree;
    for (int bar = kept; bar < params.m_barsPerPhrase; ++bar)
        AppendBarChords(params, out, previous);
    FillSlotDegrees(params, out);

    out.m_slotPitches.assign(slots, 0);
    // A phrase without notes (never composed) gives the contour no ends: middle C stands in.
    const int first = source.m_notes.empty() ? 60 : source.m_notes.front().m_key;
    const int last = source.m_notes.empty() ? 60 : source.m_notes.back().m_key;
    const double e = params.m_intervalRange;
    // Each end is drawn from up to m_intervalRange below the source end; with a range of 5 and a
    // first key of 60, the start falls in 55..60.
    const int start = static_cast<int>(first - e + RandomUnit() * e);
    const int end = static_cast<int>(last - e + RandomUnit() * e);
    MakeContour(params, out, 0, slots, start, end, e, source);

    FillOnsetsByChord(params, out, static_cast<int>(params.m_minNoteLength / params.m_slotLength),
                      static_cast<int>(params.m_maxNoteLength / params.m_slotLength), source);
    MakeNotes(params, out);
}

void RepeatPitchMotif(const CMusicParams& params, CMusicPhrase& phrase, int motifBeats) {
    RepeatMotif(params, phrase.m_slotPitches, motifBeats);
}

void RepeatOnsetMotif(const CMusicParams& params, CMusicPhrase& phrase, int motifBeats) {
    RepeatMotif(params, phrase.m_slotOnsets, motifBeats);
}
