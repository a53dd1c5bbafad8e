/*
 * Drives a PlaylistPlayer from the nature segment's settings. Start clamps the change and
 * transition settings, converts them to seconds and frames, and hands them to the player along
 * with the file list and the current position. GenerateFrame pulls one frame from the player, and
 * Terminate ends the player before releasing the base.
 */
#include "audio/sources/SoundNatureBG.h"

#include "model/SegmentNatureBG.h"

#include <algorithm>
#include <cmath>

namespace {
// The settings' own ranges: a change every 1..10 minutes, transitions of 1..30 seconds. A value
// outside them (an edited or damaged file) would let transitions overlap.
constexpr double kMinChange = 1.0, kMaxChange = 10.0;
constexpr double kMinTransition = 1.0, kMaxTransition = 30.0;

// std::clamp passes NaN through unchanged, so NaN is mapped to the lower bound first.
double Bounded(double v, double low, double high) {
    return std::isnan(v) ? low : std::clamp(v, low, high);
}
} // namespace

bool CSoundNatureBG::Start() noexcept {
    if (!CSound::Start())
        return false;
    auto& seg = static_cast<CSegmentNatureBG&>(*m_segment);
    // Whole minutes only: a change of 2.7 becomes 2, so 120 seconds.
    const int changeSeconds =
        static_cast<int>(std::trunc(Bounded(seg.m_change.m_value, kMinChange, kMaxChange))) * 60;
    const auto transitionFrames = static_cast<uint32_t>(
        m_sampleRate * Bounded(seg.m_transition.m_value, kMinTransition, kMaxTransition));
    m_player.Setup(&seg.m_files, seg.m_random, changeSeconds, m_sampleRate, transitionFrames,
                   m_framesIntoSegment);
    if (!m_player.Begin())
        return Fail(m_player.ErrorText());
    return true;
}

bool CSoundNatureBG::Terminate() noexcept {
    const bool ended = m_player.End();
    // Runs even when End fails, so the base is released in both cases; End's failure is reported
    // afterwards.
    const bool released = CSound::Terminate();
    if (!ended)
        return Fail("Failed to terminate the nature playlist.");
    return released;
}

bool CSoundNatureBG::GenerateFrame(float& left, float& right) noexcept {
    if (!m_effectsActive) {
        left = right = 0.0f;
        return true;
    }
    if (!m_player.NextFrame(left, right)) {
        const char* text = m_player.ErrorText();
        return Fail(*text ? text : "Failed to read the nature playlist.");
    }
    return true;
}
