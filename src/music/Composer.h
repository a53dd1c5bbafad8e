#pragma once
// Composition of a music segment: the defaults of a new segment, copying the segment's settings
// into the music parameters, and composing the pattern and the orchestra. User interface thread
// (and whatever thread creates or reads segments); never the mixer thread.

class CMusic;
class CMusicParams;
class CMusicPerformer;
class CSegmentMusic;

/// Installs the composer into CSegmentMusic: new music segments get the defaults of a new
/// music and are composed; segments read from files that predate the stored music are
/// composed again. Call once at start-up, before the first segment is created.
void InstallMusicComposer();

/// Gives a new segment's music its defaults (scale, a random orchestra) and composes it. The
/// segment's own settings are expected at their defaults already.
void ResetMusicSegment(CSegmentMusic& segment);
/// Copies the segment's settings into its music parameters (draws once from RandomUnit for the
/// note lengths).
void ApplyMusicSettings(CSegmentMusic& segment);
/// The Compose command: applies the settings and composes. False (nothing changed) when the
/// instrument table cannot be filled or the parameters give no usable grid.
bool ComposeMusicSegment(CSegmentMusic& segment);
/// Composes `music` from its parameters: pattern, performers and their phrases.
bool ComposeMusic(CMusic& music);
/// Gives a performer its own phrase and the notes it starts with.
void InitPerformer(CMusicParams& params, CMusicPerformer& performer);
