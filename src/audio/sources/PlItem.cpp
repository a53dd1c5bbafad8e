/*
 * Opens and closes the item's reader, which loops float frames at the item's sample rate.
 */
#include "audio/sources/PlItem.h"

bool CPlItem::Open() noexcept {
    Close();
    if (!m_path)
        return false;
    m_open = m_reader.Open(*m_path, m_sampleRate, true, true);
    return m_open;
}

void CPlItem::Close() noexcept {
    if (!m_open)
        return;
    m_reader.Close();
    m_open = false;
}

const std::string& CPlItem::Path() const noexcept {
    // Returned when no path is set, so callers can always print the path.
    static const std::string kNone;
    return m_path ? *m_path : kNone;
}
