/*
 * Turns a stored segment kind number into a new sound object: tone and noise get their own
 * classes, every other value a silent sound.
 */
#include "audio/SoundFactory.h"

#include "audio/SoundNoise.h"
#include "audio/SoundTone.h"
#include "model/SegmentKind.h"

std::unique_ptr<CSound> CreateSound(int32_t kind) {
    switch (static_cast<SegmentKind>(kind)) {
    case SegmentKind::Tone:
        return std::make_unique<CSoundTone>();
    case SegmentKind::Noise:
        return std::make_unique<CSoundNoise>();
    default:
        return std::make_unique<CSoundSilent>();
    }
}
