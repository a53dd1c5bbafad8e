/*
 * Debounces recomposition, one music segment at a time. Request remembers the segment and restarts
 * a single-shot timer; a request for a different segment first flushes the pending one, and the
 * timeout flushes too. Flush composes only after finding the remembered address among the
 * document's segments. ComposeNow stops a playing session, composes, marks the document modified,
 * restarts playback and emits Composed.
 */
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
    const CSegment* base = segment;
    // Only one segment can be pending, so switching to another segment composes the earlier one
    // now rather than losing its change.
    if (m_pending && m_pending != base)
        Flush();
    m_pending = base;
    m_timer.start();
}

bool CMusicRecomposer::ComposeNow(CSegmentMusic* segment) {
    // A pending request for this same segment is cancelled first, so the timer does not compose it
    // a second time.
    if (segment && static_cast<const CSegment*>(segment) == m_pending) {
        m_timer.stop();
        m_pending = nullptr;
    }
    if (!segment)
        return false;
    // The playing state is read before stopping, so only a session that was playing is restarted,
    // whether or not composing succeeded.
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
    // The pending pointer is cleared before composing, so ComposeNow and any later Request start
    // with nothing pending.
    const CSegment* pending = m_pending;
    m_timer.stop();
    m_pending = nullptr;
    if (CSegmentMusic* segment = FindInDocument(pending))
        ComposeNow(segment);
}

void CMusicRecomposer::OnTimer() {
    Flush();
}

CSegmentMusic* CMusicRecomposer::FindInDocument(const CSegment* segment) const {
    // Without a document nothing says the segment still exists: a request is dropped rather
    // than composing what may be freed memory.
    if (!m_doc || !segment)
        return nullptr;
    // Matches by address only, track by track; the remembered pointer is never read through until
    // a segment of the document is found at that address.
    for (int t = 0; t < m_doc->m_tracks.GetCount(); ++t) {
        const CSegments& segments = m_doc->m_tracks.Get(t)->m_segments;
        const int index = segments.IndexOf(segment);
        // A new segment may reuse a deleted one's address: only a music segment is composed.
        if (index >= 0)
            return dynamic_cast<CSegmentMusic*>(segments.Get(index));
    }
    return nullptr;
}
