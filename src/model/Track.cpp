/*
 * A track without a name of its own shows its kind's name.
 */
#include "model/Track.h"

std::string CTrack::DisplayName() const { return m_name.empty() ? KindName(m_kind) : m_name; }
