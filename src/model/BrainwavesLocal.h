#pragma once
// A segment's brainwave entrainment settings: whether it takes part, the beat type, strength,
// and whether the beat frequency comes from the session graph or the segment's own property.

#include "model/CycleState.h"
#include "model/SmartProperty.h"

#include <cstdint>

class CArchive;
class CBrainwavesGlobal;

enum class BeatType : int32_t {
    Binaural = 0,
    Monaural = 1,
    Isochronic = 2,
    IsochronicWide = 3,
    IsochronicNarrow = 4
};

class CBrainwavesLocal {
public:
    static constexpr int kBeatTypes = 5;
    /// The user's entrainment choice, combining enabled and segment source.
    enum Choice { NoEntrainment = 0, SessionEntrainment = 1, SegmentEntrainment = 2 };

    CBrainwavesLocal();
    virtual ~CBrainwavesLocal() = default;
    virtual void Serialize(CArchive& ar);
    /// Copies every stored field; the tone flag stays as it is.
    virtual void CopyFrom(const CBrainwavesLocal& other);

    void SetDefaults();
    int GetChoice() const;
    /// Sets enabled and segment source; "No Entrainment" clears swap channels.
    void SetChoice(int choice);
    /// Sets the beat type; any type but binaural clears swap channels.
    void SetBeatType(int32_t type);
    /// Beat frequency at segment position p, or the session's at session position x.
    double EffectiveFrequency(double p, double x, const CBrainwavesGlobal& global) noexcept;

    bool m_enabled = false;
    int32_t m_beatType = 0;
    CSmartProperty m_strength;
    bool m_segmentSource = false;
    CSmartProperty m_frequency;
    bool m_swapChannels = false;
    bool m_toneFlag = false; // not stored: tone segments detune their carriers instead

    // Run-time, rendering thread only.
    /// Joins the session cycle at a segment start; the first processed frame starts a cycle.
    void Attach(CBrainwavesGlobal* session, uint64_t position, uint64_t sampleRate,
                uint64_t segmentStart, uint64_t segmentEnd) noexcept;
    /// The beat frequency of the current frame, at least 0.1 Hz.
    double CurrentFrequency() noexcept;
    /// Applies the beat to one frame (nothing when not enabled).
    void Process(double& left, double& right) noexcept;

    CBrainwavesGlobal* m_session = nullptr;
    uint64_t m_position = 0;
    uint64_t m_sampleRate = 44100;
    uint64_t m_segmentStart = 0;
    uint64_t m_segmentEnd = 1;
    CycleState m_cycle;
    double m_depth = 0.0;

private:
    double SegmentPosition() const noexcept;
};

const char* BeatTypeName(int index);
const char* EntrainmentChoiceName(int index);
