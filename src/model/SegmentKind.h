#pragma once
// The kind of a segment and of the track that holds it, with the per-kind names and hues.

#include <cstdint>

enum class SegmentKind : int32_t {
    Voice = 0,
    Music = 1,
    Nature = 2,
    Tone = 3,
    Noise = 4,
    Breathwork = 5,
    ExternalAudio = 6,
};

constexpr int kSegmentKindCount = 7;

inline bool IsValidKind(int32_t kind) { return kind >= 0 && kind < kSegmentKindCount; }
/// "Voice", "Music", "Nature", "Tone", "Noise", "Breathwork", "External Audio".
const char* KindName(int32_t kind);
/// Default hue of the kind (0..1).
double KindHue(int32_t kind);
/// Prefix of the kind's own graphs in the graph list ("Music ", "Tone ", ... or "").
const char* KindGraphPrefix(int32_t kind);
