// CreateSegment: the one place that knows every segment class, so that the base class does not
// include its own kinds.
#include "model/Segment.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusic.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"

// Maps a stored kind number to its concrete class. Voice builds CSegmentSuggestions and
// ExternalAudio builds CSegmentMusicExt. Values outside 0..6 return nullptr.
std::unique_ptr<CSegment> CreateSegment(int32_t kind) {
    std::unique_ptr<CSegment> s;
    switch (static_cast<SegmentKind>(kind)) {
    case SegmentKind::Voice:
        s = std::make_unique<CSegmentSuggestions>();
        break;
    case SegmentKind::Music:
        s = std::make_unique<CSegmentMusic>();
        break;
    case SegmentKind::Nature:
        s = std::make_unique<CSegmentNatureBG>();
        break;
    case SegmentKind::Tone:
        s = std::make_unique<CSegmentTone>();
        break;
    case SegmentKind::Noise:
        s = std::make_unique<CSegmentNoise>();
        break;
    case SegmentKind::Breathwork:
        s = std::make_unique<CSegmentBreathwork>();
        break;
    case SegmentKind::ExternalAudio:
        s = std::make_unique<CSegmentMusicExt>();
        break;
    default:
        return nullptr;
    }
    // The kind and the tone flag are set before SetDefaults, so defaults are applied to a segment
    // that already carries its kind. Breathwork and Noise constructors already ran SetDefaults
    // once.
    s->m_kind = kind;
    // Only Tone segments get the brainwave tone flag.
    if (kind == static_cast<int32_t>(SegmentKind::Tone))
        s->m_brainwaves.m_toneFlag = true;
    s->SetDefaults();
    return s;
}
