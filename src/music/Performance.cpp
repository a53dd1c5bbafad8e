/*
 * Drives the playback of a composed CMusic one composer step at a time and turns it into
 * synthesizer events. StartPlayback resets the pattern and every playing performer, and it must
 * succeed before ComposerStep runs. Each step advances the sounding chord and, at a phrase end,
 * moves the pattern and refits the performers. It then picks, releases, filters and starts each
 * performer's notes. The performers share the music's params, chord and beat clock, and also the
 * m_scratch phrase that FitPerformer rebuilds for each of them.
 */
#include "music/Performance.h"

#include "model/Random.h"
#include "music/MidiSynth.h"
#include "music/Music.h"
#include "music/MusicInstrument.h"
#include "music/PhraseBuilder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Only the first m_performerCount performers play. The count is clamped to the vector size so it
// cannot index past it, and a negative count gives 0.
int PlayingCount(const CMusic& music) {
    return std::clamp(music.m_performerCount, 0, static_cast<int>(music.m_performers.size()));
}

const CMusicInstrument* InstrumentOf(const CMusic& music, const CMusicPerformer& performer) {
    const InstrumentTable& table =
        music.m_params.m_instruments ? *music.m_params.m_instruments : SharedInstrumentTable();
    return FindInstrument(table, performer.m_instrument);
}

// Single MIDI events may fail (a channel the synthesizer does not have, say); that is ignored.
void Send(CMusic& music, int channel, int event, int param) {
    if (music.m_synth && channel >= 0 && channel <= kDrumChannel)
        music.m_synth->Event(channel, event, param);
}

int NoteParam(int key, double velocity) {
    // The key goes in the low byte and the velocity, scaled to 0..127, in the high byte. For key
    // 60 at velocity 0.5, 0.5*127 truncates to 63 and the parameter is 60 + 16128 = 16188. A
    // release sends the key alone, with a zero velocity byte.
    return (key + 256 * static_cast<int>(velocity * 127)) & 0xFFFF;
}

int FirstKey(const CMusicPhrase& phrase) {
    return phrase.m_notes.empty() ? 60 : phrase.m_notes.front().m_key;
}

int LastKey(const CMusicPhrase& phrase) {
    return phrase.m_notes.empty() ? 60 : phrase.m_notes.back().m_key;
}

} // namespace

bool StartPlayback(CMusic& music, MidiSynth* synth, int sampleRate) {
    CMusicParams& params = music.m_params;
    CMusicPattern& pattern = music.m_pattern;
    // Nothing is changed or sent when the rate is not positive, the grid has no slots, or the
    // first phrase has no chords. ComposerStep divides by the rate and this function reads chord
    // 0.
    if (sampleRate <= 0 || PhraseSlotCount(params) == 0 || pattern.m_phrases.empty() ||
        pattern.m_phrases[0].m_chords.empty())
        return false;
    if (!params.m_instruments)
        params.m_instruments = &SharedInstrumentTable();
    music.m_sampleRate = sampleRate;
    music.m_beat = 0.0;
    pattern.LinkParams(&params);
    pattern.m_phraseIndex = 0;
    pattern.m_playCount = 0;
    pattern.m_current = pattern.m_phrases[0];
    pattern.m_current.m_chordIndex = 0;
    music.m_synth = synth;
    // The variation probability is not stored; every playback starts from the value composing
    // leaves, so that a reopened session plays exactly as the one that was saved.
    params.m_variationProbability = params.m_themeVariationProbability;
    music.m_phraseEnded = false;
    music.m_patternMoved = false;

    const int count = PlayingCount(music);
    for (int k = 0; k < count; ++k) {
        CMusicPerformer& p = music.m_performers[k];
        // Drum performers get no program change, because StartNote uses their instrument number as
        // the key on the drum channel.
        if (!p.m_drum)
            Send(music, p.m_channel, MidiSynth::kEventProgram, p.m_instrument);
        p.m_params = &params;
        p.m_basePhrase.m_params = &params;
        p.m_currentPhrase = p.m_basePhrase;
        p.m_notes = p.m_currentPhrase.m_notes;
        p.m_noteIndex = -1;
        p.m_beatsToNextNote = 0.0;
        p.m_beatsToRelease = 0.0;
        p.m_noteStartBeat = 0.0;
        p.m_nextKey = -1;
        p.m_soundingKey = -1;
        p.m_released = true;
        FitPerformer(music, p, false);
    }
    Send(music, kDrumChannel, MidiSynth::kEventDrums, 1);
    Send(music, kDrumChannel, MidiSynth::kEventProgram, params.m_drumKit);
    music.m_chord = pattern.m_current.m_chords[0];
    return true;
}

void ComposerStep(CMusic& music) {
    CMusicParams& params = music.m_params;
    CMusicPattern& pattern = music.m_pattern;
    CMusicPhrase& current = pattern.m_current;
    // Beats per step are the seconds per step (240 frames over the rate) times beats per second.
    // At 48000 Hz and tempo 120 that is 0.005 * 2 = 0.01 beats.
    const double a = 240.0 / music.m_sampleRate * params.m_tempo / 60.0;

    music.m_phraseEnded = false;
    // The next chord's length is added rather than assigned, so the overshoot of the last step
    // carries over: -0.004 + 2.0 leaves 1.996 beats.
    if (music.m_chord.m_length <= 0.0) {
        if (current.m_chords.empty()) {
            music.m_phraseEnded = true;
        } else {
            ++current.m_chordIndex;
            if (current.m_chordIndex >= static_cast<int>(current.m_chords.size()) ||
                current.m_chordIndex < 0) {
                current.m_chordIndex = 0;
                music.m_phraseEnded = true;
            }
            const CMusicChord& chord = current.m_chords[current.m_chordIndex];
            music.m_chord.m_degree = chord.m_degree;
            music.m_chord.m_triad = chord.m_triad;
            music.m_chord.m_length += chord.m_length;
        }
    }
    if (music.m_phraseEnded)
        NextPatternPhrase(music);
    // This is true only when the phrase end also finished the repetitions (play count back to 0).
    // Style 2 performers therefore regenerate when the pattern moves on, not at every repetition.
    music.m_patternMoved = music.m_phraseEnded && pattern.m_playCount == 0;

    const int count = PlayingCount(music);
    for (int k = 0; k < count; ++k) {
        CMusicPerformer& p = music.m_performers[k];
        if (music.m_phraseEnded)
            FitPerformer(music, p, music.m_patternMoved);
        // The note choice and the note start run on separate counters. If a release runs past the
        // next onset, the notes chosen meanwhile only overwrite m_nextKey, and the key current
        // when the release comes is the one started.
        if (p.m_beatsToNextNote <= 0.0) {
            if (p.m_notes.empty()) {
                p.m_nextKey = -1;
            } else {
                ++p.m_noteIndex;
                if (p.m_noteIndex >= static_cast<int>(p.m_notes.size()) || p.m_noteIndex < 0)
                    p.m_noteIndex = 0;
                const CMusicNote& note = p.m_notes[p.m_noteIndex];
                p.m_nextKey = note.m_key;
                // m_beatsToNextNote is zero or negative here, so the start beat is back-dated by
                // the overshoot of the step.
                p.m_noteStartBeat = music.m_beat + p.m_beatsToNextNote;
                p.m_beatsToNextNote += note.m_length;
            }
        }
        // The order matters: the old note is released before ScheduleRelease reads the new
        // m_beatsToNextNote, and the key is filtered before StartNote sends it.
        if (p.m_beatsToRelease <= 0.0) {
            if (!p.m_released)
                ReleaseNote(music, p);
            ScheduleRelease(music, p);
            FilterNextKey(music, k);
            StartNote(music, p);
        }
        p.m_beatsToNextNote -= a;
        p.m_beatsToRelease -= a;
    }
    music.m_chord.m_length -= a;
    music.m_beat += a;
}

void StopPlayback(CMusic& music) {
    const int count = PlayingCount(music);
    for (int k = 0; k < count; ++k) {
        CMusicPerformer& p = music.m_performers[k];
        if (p.m_drum || p.m_released || p.m_soundingKey < 0)
            continue;
        Send(music, p.m_channel, MidiSynth::kEventNote, p.m_soundingKey & 0xFFFF);
        p.m_released = true;
    }
}

void NextPatternPhrase(CMusic& music) {
    CMusicParams& params = music.m_params;
    CMusicPattern& pattern = music.m_pattern;
    // The same phrase plays m_repetitions times before the pattern moves; a value of 1 or less
    // moves it at every phrase end.
    ++pattern.m_playCount;
    params.m_variationProbability = params.m_themeVariationProbability;
    if (pattern.m_playCount >= params.m_repetitions) {
        switch (params.m_phraseMode) {
        // Mode 2 varies phrase 0 in place with the theme probability, and mode 3 replaces phrase 0
        // with a fresh phrase; both keep the index. Other modes draw a new index among the first
        // m_phraseCount phrases, repeating the draw until it differs from the previous one.
        case 2:
            MakeVariation(params, pattern.m_phrases[0], pattern.m_phrases[0]);
            break;
        case 3:
            MakeFreshPhrase(params, params.m_minNoteLength, params.m_maxNoteLength,
                            pattern.m_phrases[0]);
            break;
        default: {
            const int phrases =
                std::min(params.m_phraseCount, static_cast<int>(pattern.m_phrases.size()));
            if (phrases > 1) {
                const int previous = pattern.m_phraseIndex;
                do {
                    pattern.m_phraseIndex = static_cast<int>(RandomUnit() * phrases);
                } while (pattern.m_phraseIndex == previous);
            }
            break;
        }
        }
        pattern.m_playCount = 0;
    }
    if (pattern.m_phraseIndex < 0 ||
        pattern.m_phraseIndex >= static_cast<int>(pattern.m_phrases.size()))
        pattern.m_phraseIndex = 0;
    params.m_variationProbability = params.m_improvisation;
    // The phrase that plays is always a variation made with the improvisation probability. The
    // stored phrases change only in modes 2 and 3.
    MakeVariation(params, pattern.m_phrases[pattern.m_phraseIndex], pattern.m_current);
    pattern.m_current.m_chordIndex = 0;
}

void FitPerformer(CMusic& music, CMusicPerformer& p, bool patternMoved) {
    CMusicParams& params = music.m_params;
    const CMusicPhrase& pattern = music.m_pattern.m_current;
    const double slot = params.m_slotLength;
    const int slots = PhraseSlotCount(params);

    // Each fit restarts from the base phrase, so motif and variation changes do not build up from
    // phrase to phrase.
    p.m_currentPhrase = p.m_basePhrase;
    // Variation mode 1 makes a fresh phrase, converting the performer's slot lengths to beats.
    // Modes 2 and 3 make a variation of the base, and other modes keep the base.
    if (patternMoved && (p.m_melodyStyle == 2 || p.m_rhythmStyle == 2)) {
        params.m_variationProbability = params.m_improvisation;
        if (params.m_variationMode == 1)
            MakeFreshPhrase(params, p.m_shortestNote * slot, p.m_longestNote * slot,
                            p.m_currentPhrase);
        else if (params.m_variationMode == 2 || params.m_variationMode == 3)
            MakeVariation(params, p.m_basePhrase, p.m_currentPhrase);
    }
    if (p.m_melodyStyle == 2)
        RepeatPitchMotif(params, p.m_currentPhrase, p.m_motifLength);
    if (p.m_rhythmStyle == 2)
        RepeatOnsetMotif(params, p.m_currentPhrase, p.m_motifLength);

    CMusicPhrase& t = music.m_scratch;
    t = pattern;
    t.m_melodyMode = p.m_melodyStyle;
    t.m_rhythmMode = p.m_rhythmStyle;
    t.m_slotPitches = p.m_currentPhrase.m_slotPitches;
    t.m_slotOnsets = p.m_currentPhrase.m_slotOnsets;
    // Style 2 keeps the performer's motif pitches. Other styles follow a contour between the
    // pattern's first and last keys, shifted by m_centreKey - 60; a centre key of 48 moves every
    // slot an octave down.
    if (p.m_melodyStyle != 2) {
        MakeContour(params, t, 0, slots, FirstKey(pattern), LastKey(pattern),
                    params.m_intervalRange, pattern);
        const int64_t shift = static_cast<int64_t>(p.m_centreKey) - 60;
        for (int32_t& pitch : t.m_slotPitches)
            pitch = static_cast<int32_t>(std::clamp<int64_t>(pitch + shift, INT32_MIN, INT32_MAX));
    }
    if (p.m_rhythmStyle != 2)
        FillOnsetsByChord(params, t, p.m_shortestNote, p.m_longestNote, pattern);
    MakeNotes(params, t);

    p.m_notes = t.m_notes;
    const CMusicInstrument* instrument = p.m_drum ? nullptr : InstrumentOf(music, p);
    // Every table range spans an octave; a narrower one could not take every key.
    if (instrument && instrument->m_highestKey - instrument->m_lowestKey >= 11) {
        // Folding by octaves keeps the pitch class: with a range of 48..72, key 80 becomes 68 and
        // key 40 becomes 52.
        for (CMusicNote& note : p.m_notes) {
            while (note.m_key > instrument->m_highestKey)
                note.m_key -= 12;
            while (note.m_key < instrument->m_lowestKey)
                note.m_key += 12;
        }
    }
    p.m_noteIndex = -1;

    // The dynamic level steps by at most improvisation/32 and stays within improvisation/8 of
    // m_baseDynamic and within 0..1. With improvisation 0.8 and a base of 0.5, it moves by up to
    // 0.025 inside 0.4..0.6.
    const double w = params.m_improvisation / 8.0;
    const double lo = std::max(p.m_baseDynamic - w, 0.0);
    const double hi = std::min(p.m_baseDynamic + w, 1.0);
    p.m_dynamicLevel = std::min(
        std::max(p.m_dynamicLevel + (RandomUnit() - 0.5) * params.m_improvisation / 16.0, lo), hi);
}

void FilterNextKey(CMusic& music, int k) {
    const CMusicParams& params = music.m_params;
    const int count = PlayingCount(music);
    CMusicPerformer& p = music.m_performers[k];
    if (p.m_drum) {
        // found counts this drum itself, and each other drum that started within one slot adds
        // one. With a limit of 2, one other recent drum is allowed and a second silences this hit.
        int found = 1;
        for (int j = 0; j < count; ++j) {
            const CMusicPerformer& other = music.m_performers[j];
            if (j == k || !other.m_drum)
                continue;
            if (music.m_beat - other.m_noteStartBeat <= params.m_slotLength) {
                if (found >= params.m_drumLimit) {
                    p.m_nextKey = -1;
                    break;
                }
                ++found;
            }
        }
        return;
    }
    if (p.m_nextKey < p.m_lowestKey || p.m_nextKey > p.m_highestKey) {
        p.m_nextKey = -1;
        return;
    }
    int leader = 0;
    for (int j = 0; j < count; ++j) {
        if (music.m_performers[j].m_melodyStyle == 0) {
            leader = j;
            break;
        }
    }
    // A key in the leader's pitch class is kept with probability m_melody and skips the chord
    // test; this draw happens only when the pitch classes match. Otherwise, a key outside the
    // chord is silenced when the draw is at most m_harmony.
    if (p.m_nextKey % 12 == music.m_performers[leader].m_nextKey % 12 &&
        RandomUnit() <= params.m_melody)
        return;
    if (!music.m_chord.Contains(p.m_nextKey) && !(RandomUnit() > params.m_harmony))
        p.m_nextKey = -1;
}

void ReleaseNote(CMusic& music, CMusicPerformer& p) {
    if (!p.m_drum && p.m_nextKey != -1)
        Send(music, p.m_channel, MidiSynth::kEventNote, p.m_soundingKey & 0xFFFF);
    p.m_released = true;
}

void ScheduleRelease(CMusic& music, CMusicPerformer& p) {
    // The release is due at the next onset, plus up to m_ambience * f of the note length. For
    // example, an ambience of 0.5, a draw of 0.4, f 1.5 and a 1-beat note add 0.3 beats.
    p.m_beatsToRelease = p.m_beatsToNextNote;
    if (p.m_drum)
        return;
    const CMusicParams& params = music.m_params;
    const CMusicInstrument* instrument = InstrumentOf(music, p);
    const bool decaying = instrument && instrument->m_decaying;
    const double f = decaying ? (params.m_drums != 0.0 ? 0.15 : 0.75) : 1.5;
    p.m_beatsToRelease += params.m_ambience * RandomUnit() * f * p.m_beatsToNextNote;
}

void StartNote(CMusic& music, CMusicPerformer& p) {
    if (p.m_nextKey == -1)
        return;
    const CMusicParams& params = music.m_params;
    if (params.m_panMode == kPanMoving)
        p.m_pan = std::min(std::max(p.m_pan - 0.1 + 0.2 * RandomUnit(), 0.0), 1.0);
    else if (params.m_panMode == kPanRandom)
        p.m_pan = RandomUnit();
    Send(music, p.m_channel, MidiSynth::kEventPan, static_cast<int>(p.m_pan * 127));
    if (p.m_drum) {
        Send(music, kDrumChannel, MidiSynth::kEventNote,
             NoteParam(p.m_instrument, DrumVelocity(music)));
    } else {
        const double r = RandomUnit();
        Send(music, p.m_channel, MidiSynth::kEventNote,
             NoteParam(p.m_nextKey, MelodicVelocity(music, p, r)));
    }
    p.m_released = false;
    p.m_soundingKey = p.m_nextKey;
}

double DrumVelocity(const CMusic& music) {
    // Twice the drums value, capped at 1, is raised to 0.65: any value of 0.5 or more gives 1, and
    // 0.25 gives about 0.64.
    return std::pow(std::min(2.0 * music.m_params.m_drums, 1.0), 0.65);
}

double MelodicVelocity(const CMusic& music, const CMusicPerformer& p, double r) {
    const CMusicInstrument* instrument = InstrumentOf(music, p);
    if (!instrument)
        return 0.0;
    const CMusicParams& params = music.m_params;
    const bool decaying = instrument->m_decaying;
    const double b = decaying ? 0.33 : 0.1;
    const double percussions = params.m_percussions;
    const double f =
        decaying ? std::pow(percussions < 0.5 ? 2.0 * percussions : 1.0, 0.4)
                 : std::pow(percussions >= 0.5 ? 1.0 - 2.0 * (percussions - 0.5) : 1.0, 0.6);
    const double drums = params.m_drums;
    const double h = std::pow(drums >= 0.5 ? 1.0 - 2.0 * (drums - 0.5) : 1.0, 0.5);
    // Channels from floor(l) upward get velocity 0; with l = 4, channels 0 to 3 play.
    const double l = params.m_performerLimit * params.m_performers;
    const double active = p.m_channel <= static_cast<int>(std::floor(l)) - 1 ? 1.0 : 0.0;
    return (2.0 - l / 127.0) * h * f * instrument->m_volume * (r * b + (1.0 - b)) * active *
           p.m_dynamicLevel;
}
