#pragma once
// A playlist item that loops its whole file without a gap, for as long as the player keeps it.
// Mixer thread only, apart from construction and destruction.

#include "audio/sources/PlItem.h"

class CPlItemLoop : public CPlItem {
public:
    bool ReadFrame(float& left, float& right) noexcept override;
};
