/*
 * Maps a segment kind number to a new source of that kind for one mixer track.
 */
#include "audio/sources/SoundFactory.h"

#include "audio/sources/SoundBreathwork.h"
#include "audio/sources/SoundMusic.h"
#include "audio/sources/SoundMusicExt.h"
#include "audio/sources/SoundNatureBG.h"
#include "audio/sources/SoundNoise.h"
#include "audio/sources/SoundSuggestions.h"
#include "audio/sources/SoundTone.h"
#include "model/SegmentKind.h"

std::unique_ptr<CSound> CreateSound(int32_t kind) {
    // The number is cast straight to SegmentKind, so any value is accepted here.
    switch (static_cast<SegmentKind>(kind)) {
    case SegmentKind::Voice:
        return std::make_unique<CSoundSuggestions>();
    case SegmentKind::Music:
        return std::make_unique<CSoundMusic>();
    case SegmentKind::Nature:
        return std::make_unique<CSoundNatureBG>();
    case SegmentKind::Tone:
        return std::make_unique<CSoundTone>();
    case SegmentKind::Noise:
        return std::make_unique<CSoundNoise>();
    case SegmentKind::Breathwork:
        return std::make_unique<CSoundBreathwork>();
    case SegmentKind::ExternalAudio:
        return std::make_unique<CSoundMusicExt>();
    // Every number outside the listed kinds, including values that match no enumerator, gets a
    // silent source, so a track always receives a source.
    default:
        return std::make_unique<CSoundSilent>();
    }
}
