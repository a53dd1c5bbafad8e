#pragma once
// One lane of segments of a single kind.

#include "model/RgbColor.h"
#include "model/Segments.h"

#include <string>

class CTrack {
public:
    int32_t m_kind = 0;
    std::string m_name; // empty: the kind's name is shown
    CRgbColor m_colour;
    bool m_mute = false;
    bool m_solo = false;
    CSegments m_segments;

    /// The name shown in the track list.
    std::string DisplayName() const;
};
