#pragma once
// Creates the sound source of a segment kind for a mixer track (UI thread, at mixer start).

#include "audio/sources/Sound.h"

#include <cstdint>
#include <memory>

/// The source for `kind`; kinds without a source render silence.
std::unique_ptr<CSound> CreateSound(int32_t kind);
