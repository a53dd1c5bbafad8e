#pragma once
// A segment's bilateral sound settings: whether it takes part, strength, direction, and whether
// the rate comes from the session graph or the segment's own property.

#include "model/CycleState.h"
#include "model/SmartProperty.h"

#include <cstdint>

class CArchive;
class CBilateralGlobal;

class CBilateralLocal {
public:
    enum Choice { NoBilateral = 0, SessionBilateral = 1, SegmentBilateral = 2 };

    CBilateralLocal();
    virtual ~CBilateralLocal() = default;
    virtual void Serialize(CArchive& ar);
    virtual void CopyFrom(const CBilateralLocal& other);

    /// Resets to the defaults; `alternate` keeps its value.
    void SetDefaults();
    int GetChoice() const;
    void SetChoice(int choice);
    /// Rate in CPM at segment position p, or the session's at session position x.
    double EffectiveRate(double p, double x, const CBilateralGlobal& global) noexcept;

    bool m_enabled = false;
    CSmartProperty m_strength;
    bool m_inverse = false;
    bool m_alternate = false;
    bool m_segmentSource = false;
    CSmartProperty m_rate;

    // Run-time, rendering thread only.
    void Attach(CBilateralGlobal* session, uint64_t position, uint64_t sampleRate,
                uint64_t segmentStart, uint64_t segmentEnd) noexcept;
    /// Moves the frame between the ears (nothing when not enabled).
    void Process(double& left, double& right) noexcept;

    CBilateralGlobal* m_session = nullptr;
    uint64_t m_position = 0;
    uint64_t m_sampleRate = 44100;
    uint64_t m_segmentStart = 0;
    uint64_t m_segmentEnd = 1;
    CycleState m_cycle;
};

const char* BilateralChoiceName(int index);
