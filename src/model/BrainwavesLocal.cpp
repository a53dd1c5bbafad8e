/*
 * Holds a segment's entrainment settings and applies the beat to each frame while rendering.
 * Attach places the segment at a frame. Each Process call picks the cycle, either the segment's
 * own (restarted from its frequency property at each boundary) or the session's. It then turns the
 * cycle phase into a gain according to the beat type, swaps the channels if asked, and steps the
 * frame counter. CurrentFrequency reports the same frequency source with the 0.1 Hz floor.
 */
#include "model/BrainwavesLocal.h"

#include "model/Archive.h"
#include "model/BrainwavesGlobal.h"

#include <cmath>
#include <utility>

CBrainwavesLocal::CBrainwavesLocal() {
    m_strength.Init(PropertyMode::Value, "Stength", "%", true, 0.0, 100.0);
    m_frequency.Init(PropertyMode::Value, "Frequency", "Hz", true, 0.1, 100.0);
    SetDefaults();
}

void CBrainwavesLocal::SetDefaults() {
    m_enabled = false;
    m_beatType = 0;
    m_strength.SetValue(40.0);
    m_segmentSource = false;
    m_frequency.SetValue(4.0);
    m_swapChannels = false;
}

void CBrainwavesLocal::CopyFrom(const CBrainwavesLocal& other) {
    m_enabled = other.m_enabled;
    m_beatType = other.m_beatType;
    m_strength.CopyFrom(other.m_strength);
    m_segmentSource = other.m_segmentSource;
    m_frequency.CopyFrom(other.m_frequency);
    m_swapChannels = other.m_swapChannels;
}

int CBrainwavesLocal::GetChoice() const {
    if (!m_enabled)
        return NoEntrainment;
    return m_segmentSource ? SegmentEntrainment : SessionEntrainment;
}

void CBrainwavesLocal::SetChoice(int choice) {
    m_enabled = choice != NoEntrainment;
    m_segmentSource = choice == SegmentEntrainment;
    if (choice == NoEntrainment)
        m_swapChannels = false;
}

void CBrainwavesLocal::SetBeatType(int32_t type) {
    m_beatType = type;
    if (type != static_cast<int32_t>(BeatType::Binaural))
        m_swapChannels = false;
}

double CBrainwavesLocal::EffectiveFrequency(double p, double x,
                                            const CBrainwavesGlobal& global) noexcept {
    if (m_segmentSource) {
        double f = m_frequency.ValueAt(p);
        return f < 0.1 ? 0.1 : f;
    }
    return global.FrequencyAt(x);
}

void CBrainwavesLocal::Serialize(CArchive& ar) {
    ar.Flag(m_enabled);
    ar.Int32(m_beatType);
    ar.Flag(m_segmentSource);
    m_strength.Serialize(ar);
    m_frequency.Serialize(ar);
    // The swap flag is stored from file version 7011; older files leave its current value.
    if (ar.IsStoring() || ar.FileVersion() >= 7011)
        ar.Flag(m_swapChannels);
}

const char* BeatTypeName(int index) {
    static const char* const kNames[] = {"Binaural Beat", "Monaural Beat", "Isochronic Beat",
                                         "Isochronic Beat (wide)", "Isochronic Beat (narrow)"};
    return index >= 0 && index < 5 ? kNames[index] : "";
}

const char* EntrainmentChoiceName(int index) {
    static const char* const kNames[] = {"No Entrainment", "Session Entrainment",
                                         "Segment Entrainment"};
    return index >= 0 && index < 3 ? kNames[index] : "";
}

void CBrainwavesLocal::Attach(CBrainwavesGlobal* session, uint64_t position, uint64_t sampleRate,
                              uint64_t segmentStart, uint64_t segmentEnd) noexcept {
    m_session = session;
    m_position = position;
    m_sampleRate = sampleRate;
    m_segmentStart = segmentStart;
    m_segmentEnd = segmentEnd;
    // Putting the boundary at the start frame makes the first Process in segment mode begin a new
    // cycle there.
    m_cycle.nextBoundary = position;
}

double CBrainwavesLocal::SegmentPosition() const noexcept {
    return (static_cast<double>(m_position) - m_segmentStart) /
           (static_cast<double>(m_segmentEnd) - m_segmentStart);
}

double CBrainwavesLocal::CurrentFrequency() noexcept {
    // In session mode without a session, the 0.1 Hz floor is returned.
    double f = m_segmentSource ? m_frequency.ValueFor([this] { return SegmentPosition(); })
                               : (m_session ? m_session->CurrentValue() : 0.1);
    return f < 0.1 ? 0.1 : f;
}

void CBrainwavesLocal::Process(double& left, double& right) noexcept {
    if (!m_enabled)
        return;
    // The segment position, worked out only where a graph needs it.
    const auto t = [this] { return SegmentPosition(); };
    if (m_segmentSource) {
        UpdateOwnCycle(m_cycle, m_position, m_sampleRate, [&] {
            double f = m_frequency.ValueFor(t);
            return f < 0.1 ? 0.1 : f;
        });
    }
    const CycleState& cycle = (m_segmentSource || !m_session) ? m_cycle : m_session->Cycle();
    m_depth = m_strength.PercentAt(t);
    constexpr double pi = 3.14159265358979323846;
    // A binaural beat of a tone is made by the tone itself: nothing to modulate then.
    if (m_beatType == 0 && m_toneFlag) {
        // The channel swap and the frame step still happen, so the position keeps pace with the
        // segment.
        if (m_swapChannels)
            std::swap(left, right);
        ++m_position;
        return;
    }
    // Phase runs 0..1 over one cycle; at 44100 frames per second and 1 Hz the period is 44100, so
    // frame cycleStart + 11025 is at phase 0.25.
    const double phase = (m_position - cycle.cycleStart) / cycle.period;

    switch (m_beatType) {
    case 0:
        if (!m_toneFlag) {
            // Left and right get opposite gains: a = 1 leaves left full and right at 1 - depth,
            // and a = 0 does the reverse.
            double a = (std::sin(2.0 * pi * phase) + 1.0) / 2.0;
            left = left * (1.0 - (1.0 - a) * m_depth);
            right = right * (1.0 - a * m_depth);
        }
        break;
    case 1: {
        // Both ears get the same gain, from full at a = 1 down to 1 - depth at a = 0.
        double a = (std::sin(2.0 * pi * phase) + 1.0) / 2.0;
        double m = 1.0 - (1.0 - a) * m_depth;
        left = left * m;
        right = right * m;
        break;
    }
    case 2:
    case 3:
    case 4: {
        // The pulse is on for half the cycle (type 2), three quarters (type 3) or one quarter
        // (type 4); each edge takes a fifth of the on time.
        double duty = m_beatType == 2 ? 0.5 : (m_beatType == 3 ? 0.75 : 0.25);
        double edge = 0.2 * duty;
        double c;
        // Duty 0.5 gives edge 0.1: a half-sine rise from 0 to 1 over 0..0.1, full level up to 0.4,
        // a half-sine fall to 0 at 0.5, then off for the rest of the cycle.
        if (phase >= 0.0 && phase < edge)
            c = (std::sin(pi * phase / edge + 3.0 * pi / 2.0) + 1.0) / 2.0;
        else if (phase >= duty - edge && phase < duty)
            c = (std::sin(pi * (phase - (duty - edge)) / edge + pi / 2.0) + 1.0) / 2.0;
        else if (phase >= edge && phase < duty - edge)
            c = 1.0;
        else
            c = 0.0;
        // The off part still passes 1 - depth of the signal.
        double m = 1.0 - (1.0 - c) * m_depth;
        left = left * m;
        right = right * m;
        break;
    }
    default:
        break;
    }
    // The swap comes after the gains, so the left-hand gain ends up on the right channel.
    if (m_swapChannels)
        std::swap(left, right);
    ++m_position;
}
