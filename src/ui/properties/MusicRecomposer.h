#pragma once
// Composes a music segment again after its composition or orchestra settings changed: every
// change (re)starts a 500 ms timer; when it fires the music is composed and the session marked
// modified, and a playing session is stopped before and started again after, so that the mixer
// never reads music that is being rewritten. The Compose button composes at once the same way.
// UI thread only.

#include <QObject>
#include <QTimer>

class CSegment;
class CSegmentMusic;
class CVarnuDoc;
class IPropertiesHost;

class CMusicRecomposer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 500;

    CMusicRecomposer(IPropertiesHost* host, QObject* parent = nullptr);

    void SetDocument(CVarnuDoc* doc) { m_doc = doc; }
    /// A setting of `segment` changed: (re)starts the timer.
    void Request(CSegmentMusic* segment);
    /// Composes now (the Compose button, or a pending request that must not be lost).
    /// Returns whether the music was composed.
    bool ComposeNow(CSegmentMusic* segment);
    /// A pending request composes now, when its segment is still part of the document
    /// (a deleted segment's request is dropped).
    void Flush();
    bool IsPending() const { return m_timer.isActive(); }
    int Interval() const { return m_timer.interval(); }

signals:
    /// The music of `segment` was composed again.
    void Composed(CSegmentMusic* segment);

private:
    void OnTimer();
    /// The music segment of the document at `segment`'s address, or nullptr when no segment of
    /// the document is there (it was deleted) or the one there is no music segment.
    CSegmentMusic* FindInDocument(const CSegment* segment) const;

    IPropertiesHost* m_host;
    CVarnuDoc* m_doc = nullptr;
    // Kept as the base pointer taken while the segment was alive: once it may be gone it is only
    // compared with the document's segments, never read.
    const CSegment* m_pending = nullptr;
    QTimer m_timer;
};
