#pragma once
// The composer's phrase operations: fresh phrases, variations, the melody contour and rhythm
// recursions on the slot grid, the notes derived from them and motif repetition. Every random
// choice draws from RandomUnit in a fixed order, so a fixed seed gives the same phrases.
// Called by whichever thread owns the music (the user interface thread when composing, the
// mixer thread during playback).

#include "music/MusicParams.h"
#include "music/MusicPhrase.h"

/// Slots of a phrase: floor(bars per phrase * beats per bar / slot length); 0 when the
/// parameters do not describe a usable grid.
int PhraseSlotCount(const CMusicParams& params);

/// Makes `out` a fresh phrase (melody and rhythm mode fresh) with note lengths between
/// `shortest` and `longest` beats.
void MakeFreshPhrase(CMusicParams& params, double shortest, double longest, CMusicPhrase& out);
/// Makes `out` a variation of `source` (which may be `out` itself): the first bars of chords
/// are kept as copies of the first bar, the rest renewed, and melody and rhythm re-made against
/// `source` with the parameters' current variation probability.
void MakeVariation(CMusicParams& params, const CMusicPhrase& source, CMusicPhrase& out);

/// Melody contour over slots [start, end) of `phrase`, from pitch `pStart` towards `pEnd` with
/// displacement amplitude `range`, following the phrase's melody mode against `reference`.
void MakeContour(CMusicParams& params, CMusicPhrase& phrase, int start, int end, int pStart,
                 int pEnd, double range, const CMusicPhrase& reference);
/// Note onsets over slots [start, end) of `phrase`: notes of `lo` slots or less are never split,
/// notes up to `hi` slots are kept whole with an even chance; follows the rhythm mode.
void MakeOnsets(CMusicParams& params, CMusicPhrase& phrase, int start, int end, int lo, int hi,
                const CMusicPhrase& reference);
/// Fills the slot degrees from the chords (each chord covers floor(length / slot) slots) and
/// restarts at chord 0.
void FillSlotDegrees(const CMusicParams& params, CMusicPhrase& phrase);
/// Rebuilds the onsets chord by chord with notes of `shortestSlots` to `longestSlots` slots
/// (never longer than the chord).
void FillOnsetsByChord(CMusicParams& params, CMusicPhrase& phrase, int shortestSlots,
                       int longestSlots, const CMusicPhrase& reference);
/// Rebuilds the note list from the onsets and pitches: one note per onset (slot 0 always starts
/// one) with the scale-snapped mean pitch of its slots.
void MakeNotes(const CMusicParams& params, CMusicPhrase& phrase);
/// Copies the first motif (motifBeats long) of the slot pitches over the following blocks.
void RepeatPitchMotif(const CMusicParams& params, CMusicPhrase& phrase, int motifBeats);
/// Copies the first motif of the onsets over the following blocks.
void RepeatOnsetMotif(const CMusicParams& params, CMusicPhrase& phrase, int motifBeats);
