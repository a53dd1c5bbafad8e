#pragma once
// The last stage of every soundscape: rumble cut, a gentle treble roll-off, the installed level
// and a peak ceiling, all computed around the loop so the seam stays clean.

#include "LoopCanvas.h"

/// Level and tone of a finished loop.
struct MasterSettings {
    double shelfHz = 6000.0; ///< treble shelf corner
    double shelfDb = -3.0;   ///< treble shelf gain (a roll-off against harshness)
    double rmsDb = -20.0;    ///< target RMS over both sides, dBFS
    double ceilingDb = -3.0; ///< no sample above this (room for the encoder's overshoot)
};

/// Filters and levels `loop` in place. Single-threaded tool code.
void MasterLoop(LoopCanvas& loop, unsigned rate, const MasterSettings& settings);

/// Peak over both sides (absolute value).
double PeakOf(const LoopCanvas& loop);
