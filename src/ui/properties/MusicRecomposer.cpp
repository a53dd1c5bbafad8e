#include "ui/properties/MusicRecomposer.h"

#include "model/SegmentMusic.h"
#include "model/VarnuDoc.h"
#include "music/Composer.h"
#include "ui/properties/PropertiesHost.h"

CMusicRecomposer::CMusicRecomposer(IPropertiesHost* host, QObject* parent)
    : QObject(parent), m_host(host) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &CMusicRecomposer::OnTimer);
}

void CMusicRecomposer::Request(CSegmentMusic* segment) {
    if (!segment)
        return;
    if (m_pending && m_pending != segment)
        Flush();
    m_pending = segment;
    m_timer.start();
}

bool CMusicRecomposer::ComposeNow(CSegmentMusic* segment) {
    if (segment == m_pending) {
        m_timer.stop();
        m_pending = nullptr;
    }
    if (!segment)
        return false;
    const bool playing = m_host && m_host->IsPlaying();
    if (playing)
        m_host->StopPlayback();
    const bool composed = ComposeMusicSegment(*segment);
    if (composed && m_doc)
        m_doc->SetModified(true);
    if (playing)
        m_host->RestartPlayback();
    if (composed)
        emit Composed(segment);
    return composed;
}

void CMusicRecomposer::Flush() {
    if (!m_pending)
        return;
    CSegmentMusic* segment = m_pending;
    m_timer.stop();
    m_pending = nullptr;
    if (InDocument(segment))
        ComposeNow(segment);
}

void CMusicRecomposer::OnTimer() {
    Flush();
}

bool CMusicRecomposer::InDocument(const CSegmentMusic* segment) const {
    if (!m_doc)
        return true; // no document to check against: the owner keeps the segment alive
    for (int t = 0; t < m_doc->m_tracks.GetCount(); ++t) {
        const CSegments& segments = m_doc->m_tracks.Get(t)->m_segments;
        if (segments.IndexOf(segment) >= 0)
            return true;
    }
    return false;
}
