/*
 * Owns the segments of one track as unique pointers and keeps them in order of start. AddSegment
 * picks the slot for a new segment, and Detach followed by AddSegment moves an existing one to its
 * place. RemoveSegment and Clear call OnRemove before destroying a segment; Detach does not. Move
 * limits and media fitting work in fractions of the session, dividing media seconds by the session
 * length. Storing writes a count and then a kind-tagged record for each segment, and loading
 * rebuilds them in the stored order.
 */
#include "model/Segments.h"

#include "model/Archive.h"

#include <algorithm>

// Clearing here means every segment still held receives OnRemove before it is destroyed.
CSegments::~CSegments() { Clear(); }

CSegment* CSegments::Get(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[index].get();
}

int CSegments::IndexOf(const CSegment* segment) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[i].get() == segment)
            return i;
    return -1;
}

// The new segment goes before the first one with an equal or later start, so among equal starts
// the one added last comes first. For example, starts 0.1, 0.3, 0.5 and a new 0.3 give index 1.
// Any segment starting after all the others is appended.
int CSegments::AddSegment(std::unique_ptr<CSegment> segment) {
    int at = GetCount();
    for (int i = 0; i < GetCount(); ++i) {
        if (m_items[i]->m_start >= segment->m_start) {
            at = i;
            break;
        }
    }
    m_items.insert(m_items.begin() + at, std::move(segment));
    return at;
}

void CSegments::RemoveSegment(int index) {
    if (index < 0 || index >= GetCount())
        return;
    m_items[index]->OnRemove();
    m_items.erase(m_items.begin() + index);
}

std::unique_ptr<CSegment> CSegments::Detach(int index) {
    if (index < 0 || index >= GetCount())
        return nullptr;
    std::unique_ptr<CSegment> s = std::move(m_items[index]);
    m_items.erase(m_items.begin() + index);
    return s;
}

void CSegments::Clear() {
    for (auto& s : m_items)
        s->OnRemove();
    m_items.clear();
}

// Segments whose kind CreateSegment refuses are skipped, so the copy can be shorter. The self
// check keeps Clear from emptying the source.
void CSegments::CopyFrom(const CSegments& other) {
    if (this == &other)
        return;
    Clear();
    for (const auto& s : other.m_items) {
        std::unique_ptr<CSegment> copy = CreateSegment(s->m_kind);
        if (!copy)
            continue;
        copy->CopyFrom(*s);
        m_items.push_back(std::move(copy));
    }
}

std::pair<double, double> CSegments::GetMoveLimits(int index, int sessionSeconds) const {
    double low = 0.0;
    double high = 1.0;
    const CSegment* s = Get(index);
    if (!s)
        return {low, high};
    // A segment with measured media uses its trimmed length in session fractions; any other
    // segment uses its current span.
    double length = s->m_mediaSeconds > 0.0
                        ? (s->m_trimEndSeconds - s->m_trimStartSeconds) / sessionSeconds
                        : s->m_end - s->m_start;
    // The low limit is the later of two points: the previous segment's fade-in end, and the
    // previous end minus this length. For example, in a 100 s session, a previous segment spanning
    // 0.1 to 0.4 with a 5 s fade-in, and a length of 0.2, give max(0.15, 0.2) = 0.2. The high
    // limit mirrors this on the next segment.
    if (const CSegment* p = Get(index - 1))
        low = std::max(p->m_start + p->m_fadeInSeconds / sessionSeconds, p->m_end - length);
    if (const CSegment* n = Get(index + 1))
        high = std::min(n->m_end - n->m_fadeOutSeconds / sessionSeconds, n->m_start + length);
    return {low, high};
}

// The start stays where it is and only the end moves.
void CSegments::FitToMediaLength(int index, int sessionSeconds) {
    CSegment* s = Get(index);
    if (!s || s->m_mediaSeconds == 0.0)
        return;
    double length = (s->m_trimEndSeconds - s->m_trimStartSeconds) / sessionSeconds;
    auto [low, high] = GetMoveLimits(index, sessionSeconds);
    const CSegment* n = Get(index + 1);
    // With no next segment, the end stops at the session end, 1.0. When the next segment starts at
    // or after start plus length, the full length is kept. Otherwise the end is capped by the high
    // move limit.
    if (!n)
        s->m_end = std::min(s->m_start + length, 1.0);
    else if (n->m_start >= s->m_start + length)
        s->m_end = s->m_start + length;
    else
        s->m_end = std::min(s->m_start + length, high);
}

void CSegments::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt32(GetCount());
        for (auto& s : m_items) {
            ar.WriteInt32(static_cast<int32_t>(s->GetKind()));
            s->Serialize(ar);
        }
        return;
    }
    // A segment record takes far more than 32 bytes; the bound only has to stop absurd counts.
    uint32_t n = ar.ReadListCount(32);
    Clear();
    for (uint32_t i = 0; i < n; ++i) {
        int32_t kind = ar.ReadInt32();
        std::unique_ptr<CSegment> s = CreateSegment(kind);
        // An unknown kind ends the read with an exception after Clear, so the list then holds only
        // the segments read before it.
        if (!s)
            throw CArchiveException("unknown segment kind");
        s->Serialize(ar);
        // Segments from files older than version 6000 have their colour replaced by one taken from
        // the kind's hue.
        if (ar.FileVersion() < 6000)
            s->m_colour = HslToRgb(KindHue(kind), 0.7, 0.48);
        // Stored order is kept as it stands, so that a file reads and writes back unchanged.
        m_items.push_back(std::move(s));
    }
}
