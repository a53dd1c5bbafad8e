/*
 * Reads looping frames, or silence and false while the item is closed.
 */
#include "audio/sources/PlItemLoop.h"

bool CPlItemLoop::ReadFrame(float& left, float& right) noexcept {
    if (!m_open) {
        left = right = 0.0f;
        return false;
    }
    return m_reader.ReadFrame(left, right);
}
