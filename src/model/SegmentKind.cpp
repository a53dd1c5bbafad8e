/*
 * Looks up a kind's name, default hue and graph prefix in one table indexed by the kind value;
 * invalid kinds give "" or 0.0.
 */
#include "model/SegmentKind.h"

namespace {
struct KindInfo {
    const char* name;
    double hue;
    const char* prefix;
};
// Entry order must follow the SegmentKind values 0..6. Voice, Nature and External Audio have no
// graph prefix.
constexpr KindInfo kKinds[kSegmentKindCount] = {
    {"Voice", 0.17, ""},          {"Music", 0.22, "Music "},
    {"Nature", 0.30, ""},         {"Tone", 0.50, "Tone "},
    {"Noise", 0.60, "Noise "},    {"Breathwork", 0.72, "Breathwork "},
    {"External Audio", 0.82, ""},
};
} // namespace

const char* KindName(int32_t kind) { return IsValidKind(kind) ? kKinds[kind].name : ""; }
double KindHue(int32_t kind) { return IsValidKind(kind) ? kKinds[kind].hue : 0.0; }
const char* KindGraphPrefix(int32_t kind) { return IsValidKind(kind) ? kKinds[kind].prefix : ""; }
