/*
 * Owns the tracks as unique pointers in display order and makes every structural change to the
 * list. Indexes are checked: Get answers nullptr out of range, and the mutators then ignore the
 * call, return -1 or append. Serialize writes the current layout and reads both it and the layout
 * of files before version 6000.
 */
#include "model/Tracks.h"

#include "model/Archive.h"

CTrack* CTracks::Get(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_tracks[index].get();
}

// The hue comes from the kind; saturation and lightness are both 0.5.
CRgbColor CTracks::DefaultColour(int32_t kind) { return HslToRgb(KindHue(kind), 0.5, 0.5); }

void CTracks::ResetTracks() {
    m_tracks.clear();
    // Each insert appends, so kind k ends up at index k.
    for (int32_t kind = 0; kind < kSegmentKindCount; ++kind)
        InsertTrack(-1, kind);
}

int CTracks::InsertTrack(int after, int32_t kind) {
    auto track = std::make_unique<CTrack>();
    track->m_kind = kind;
    track->m_colour = DefaultColour(kind);
    // An after of 2 gives index 3; -1 or an index past the end appends.
    int at = (after < 0 || after >= GetCount()) ? GetCount() : after + 1;
    m_tracks.insert(m_tracks.begin() + at, std::move(track));
    return at;
}

int CTracks::InsertTrackNear(int index, int32_t kind, bool below) {
    auto track = std::make_unique<CTrack>();
    track->m_kind = kind;
    track->m_colour = Get(index) ? Get(index)->m_colour : DefaultColour(kind);
    // Above takes the neighbour's index and pushes the neighbour down, below takes the next index:
    // index 2 gives 2 or 3.
    int at = below ? index + 1 : index;
    if (at < 0 || at > GetCount())
        at = GetCount();
    m_tracks.insert(m_tracks.begin() + at, std::move(track));
    return at;
}

int CTracks::DuplicateTrack(int index) {
    const CTrack* original = Get(index);
    if (!original)
        return -1;
    int at = InsertTrack(index, original->m_kind);
    CTrack* copy = Get(at);
    copy->m_name = original->m_name;
    copy->m_colour = original->m_colour;
    copy->m_mute = original->m_mute;
    copy->m_solo = original->m_solo;
    // Each segment is a new one of the track's kind filled by CopyFrom, so the copy owns its own
    // segment objects.
    for (int i = 0; i < original->m_segments.GetCount(); ++i) {
        std::unique_ptr<CSegment> s = CreateSegment(original->m_kind);
        s->CopyFrom(*original->m_segments.Get(i));
        copy->m_segments.AddSegment(std::move(s));
    }
    return at;
}

void CTracks::MoveTrack(int from, int to) {
    if (from == to || to > GetCount() || from < 0 || from >= GetCount() || to < 0)
        return;
    // The track itself moves, segments and all, so nothing of it is lost on the way.
    std::unique_ptr<CTrack> track = std::move(m_tracks[from]);
    // The insert comes first, then the erase of the emptied slot, which has moved down one place
    // when the insert went before it. In A B C D E, from 3 to 1 inserts D at 1 and erases slot 4,
    // giving A D B C E.
    m_tracks.insert(m_tracks.begin() + to, std::move(track));
    m_tracks.erase(m_tracks.begin() + (to < from ? from + 1 : from));
}

void CTracks::RemoveTrack(int index) {
    if (index >= 0 && index < GetCount())
        m_tracks.erase(m_tracks.begin() + index);
}

void CTracks::RemoveEmptyTracks() {
    std::erase_if(m_tracks, [](const auto& t) { return t->m_segments.GetCount() == 0; });
}

void CTracks::ClearMuteSolo() {
    for (auto& t : m_tracks) {
        t->m_mute = false;
        t->m_solo = false;
    }
}

bool CTracks::IsTrackAudible(int index) const {
    const CTrack* track = Get(index);
    if (!track)
        return false;
    // Solo wins over mute. A track that is not soloed is silent while any other track is soloed.
    if (track->m_solo)
        return true;
    if (track->m_mute)
        return false;
    for (const auto& t : m_tracks)
        if (t->m_solo)
            return false;
    return true;
}

void CTracks::SetTrackName(int index, const std::string& name) {
    if (CTrack* t = Get(index))
        t->m_name = name;
}

void CTracks::FitAllToMedia(int sessionSeconds) {
    for (auto& t : m_tracks)
        for (int i = 0; i < t->m_segments.GetCount(); ++i)
            t->m_segments.FitToMediaLength(i, sessionSeconds);
}

void CTracks::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt32(GetCount());
        for (auto& t : m_tracks) {
            ar.WriteInt32(t->m_kind);
            ar.WriteString(t->m_name);
            ar.WriteByte(t->m_colour.red);
            ar.WriteByte(t->m_colour.green);
            ar.WriteByte(t->m_colour.blue);
            ar.WriteByte(t->m_mute ? 1 : 0);
            ar.WriteByte(t->m_solo ? 1 : 0);
            t->m_segments.Serialize(ar);
        }
        return;
    }
    bool old = ar.FileVersion() < 6000;
    uint32_t n = ar.ReadListCount(old ? 9 : 13);
    m_tracks.clear();
    for (uint32_t i = 0; i < n; ++i) {
        auto t = std::make_unique<CTrack>();
        t->m_kind = ar.ReadInt32();
        if (!IsValidKind(t->m_kind))
            throw CArchiveException("unknown track kind");
        // Files before version 6000 store an audible byte before the name and no colour or solo.
        // Mute is set to its inverse, and the colour is the kind's default.
        if (old) {
            bool audible = ar.ReadByte() != 0;
            t->m_name = ar.ReadString();
            t->m_mute = !audible;
            t->m_solo = false;
            t->m_colour = DefaultColour(t->m_kind);
        } else {
            t->m_name = ar.ReadString();
            t->m_colour.red = ar.ReadByte();
            t->m_colour.green = ar.ReadByte();
            t->m_colour.blue = ar.ReadByte();
            t->m_mute = ar.ReadByte() != 0;
            t->m_solo = ar.ReadByte() != 0;
        }
        t->m_segments.Serialize(ar);
        // The kind is checked before the segments are read, and each segment must be of its
        // track's kind. A throw leaves the tracks read so far in the list.
        for (int s = 0; s < t->m_segments.GetCount(); ++s)
            if (t->m_segments.Get(s)->m_kind != t->m_kind)
                throw CArchiveException("segment kind does not match its track");
        m_tracks.push_back(std::move(t));
    }
}
