#pragma once
// The ordered track list of a session (top to bottom as shown). UI thread.

#include "model/Track.h"

#include <memory>
#include <vector>

class CArchive;

class CTracks {
public:
    CTracks() = default;
    CTracks(const CTracks&) = delete;
    CTracks& operator=(const CTracks&) = delete;
    virtual ~CTracks() = default;

    virtual void Serialize(CArchive& ar);

    int GetCount() const { return static_cast<int>(m_tracks.size()); }
    CTrack* Get(int index) const;

    /// Removes all tracks, then one empty track of each kind in kind order.
    void ResetTracks();
    void RemoveAll() { m_tracks.clear(); }
    /// New empty track after `after` (-1 appends); returns its index.
    int InsertTrack(int after, int32_t kind);
    /// New empty track with the colour of track `index`, directly above or below it.
    int InsertTrackNear(int index, int32_t kind, bool below);
    /// Copy of track `index` directly below it; returns the copy's index.
    int DuplicateTrack(int index);
    /// Moves track `from` so that it stands before the track that was at `to`.
    void MoveTrack(int from, int to);
    void RemoveTrack(int index);
    void RemoveEmptyTracks();
    void ClearMuteSolo();
    bool IsTrackAudible(int index) const;
    void SetTrackName(int index, const std::string& name);
    void FitAllToMedia(int sessionSeconds);

    static CRgbColor DefaultColour(int32_t kind);

private:
    std::vector<std::unique_ptr<CTrack>> m_tracks;
};
