#pragma once
// A segment's brainwave entrainment settings: whether it takes part, the beat type, strength,
// and whether the beat frequency comes from the session graph or the segment's own property.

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
};

const char* BeatTypeName(int index);
const char* EntrainmentChoiceName(int index);
