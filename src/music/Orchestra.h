#pragma once
// Creation of a music's performers from its orchestra settings: the melodic performers with
// their drawn styles, registers, loudness and note lengths, and the five drum performers.
// Called when a music is composed (user interface thread).

class CMusic;

/// Appends the melodic performers (the parameters' performer limit of them, on channels 0..;
/// none when the orchestra list is empty) and records their number in the parameters. Uses the
/// instrument table linked into the parameters. Draws from RandomUnit.
void CreateMelodicPerformers(CMusic& music);
/// Appends the bass drum, the snare and three toms, numbered after the melodic performers.
void CreateDrumPerformers(CMusic& music);
