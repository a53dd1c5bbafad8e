#pragma once
// The performance of a composed music: starting playback, the composer step that runs every
// 240 frames, fitting performers to the pattern, filtering their notes against the sounding
// chord, and the MIDI events of their notes. Runs in the thread that renders the music (the
// mixer thread during playback); the music is changed in place.

class CMusic;
class CMusicPerformer;
class MidiSynth;

/// Frames covered by one composer step.
inline constexpr int kComposerStepFrames = 240;
/// The MIDI channel the drum performers play on.
inline constexpr int kDrumChannel = 127;

/// Resets the positions, links `synth`, sends the programs and the drum kit, fits every playing
/// performer to the first phrase and loads its first chord. False (nothing sent) when the
/// stored music cannot be played (a damaged file or a music never composed).
bool StartPlayback(CMusic& music, MidiSynth* synth, int sampleRate);
/// Advances the music by one step of kComposerStepFrames frames at the current tempo.
void ComposerStep(CMusic& music);
/// Releases every melodic note that still sounds.
void StopPlayback(CMusic& music);

/// Moves the pattern to its next phrase and re-varies it.
void NextPatternPhrase(CMusic& music);
/// Re-derives the performer's notes from the current pattern phrase.
void FitPerformer(CMusic& music, CMusicPerformer& performer, bool patternMoved);
/// Silences the next key of performer `k` where the drums, its range, the leader or the chord
/// say so.
void FilterNextKey(CMusic& music, int k);

/// Sends the release of the sounding note (melodic performers whose next key is a note).
void ReleaseNote(CMusic& music, CMusicPerformer& performer);
/// Sets the beats to the release: the note's length, lengthened at random by the ambience.
void ScheduleRelease(CMusic& music, CMusicPerformer& performer);
/// Moves the pan by the pan mode and starts the next key (nothing for key -1).
void StartNote(CMusic& music, CMusicPerformer& performer);
/// Velocity factor of a drum hit from the live "Drums" value.
double DrumVelocity(const CMusic& music);
/// Velocity factor of a melodic note; `r` is the random spread draw.
double MelodicVelocity(const CMusic& music, const CMusicPerformer& performer, double r);
