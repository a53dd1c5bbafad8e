#pragma once
// Synthesises the two sounds of one heartbeat: the longer, lower "lub" as the valves close at
// the start of a beat and the shorter, brighter "dub" after it. Each is a few damped low
// thumps gliding down in pitch, with a breath of low-passed noise for body, gently saturated so
// that small speakers still carry it, and filtered soft. Deterministic: the same call gives the
// same samples.

#include <vector>

struct HeartSoundShape {
    double seconds;      // total length; the last 20 ms fade to silence
    double startHz;      // pitch of the main thump at its onset...
    double endHz;        // ...and where it glides to
    double decaySeconds; // time constant of the main thump's decay
    double echoDelay;    // second, smaller thump (the other valve) after this many seconds
    double echoLevel;    // its level relative to the main thump
    double echoPitch;    // its pitch relative to the main thump
    double bodyLevel;    // level of the low-passed noise body
    double bodyCutoffHz; // its low-pass cut-off
    double lowPassHz;    // final soft low-pass of the whole sound
    double peak;         // peak level of the result (full scale 1.0)
    unsigned seed;       // noise seed
};

/// The "lub" and "dub" used by the installation.
HeartSoundShape LubShape();
HeartSoundShape DubShape();

/// Mono samples at `rate` Hz, peak-normalised to shape.peak, starting and ending in silence.
std::vector<float> SynthesiseHeartSound(const HeartSoundShape& shape, unsigned rate);
