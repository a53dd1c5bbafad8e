#pragma once
// Sessions of pure tones for the device tests, and their render through the export path as the
// reference for what a device should have played.

#include "audio/engine/AudioMixer.h"
#include "model/SegmentKind.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tone_session {

/// A session of `sessionSeconds` with one tone (no overtones, full volume, no fades) from
/// `start` to `end` (fractions).
inline void Build(CVarnuDoc& doc, int sessionSeconds, double start, double end, double carrier) {
    doc.NewSession();
    doc.m_sessionSeconds = sessionSeconds;
    auto s = CreateSegment(3);
    auto* tone = static_cast<CSegmentTone*>(s.get());
    tone->m_start = start;
    tone->m_end = end;
    tone->m_carrier.SetValue(carrier);
    tone->m_overtones.SetValue(0);
    tone->m_volume.SetValue(100);
    tone->m_fadeInSeconds = 0;
    tone->m_fadeOutSeconds = 0;
    doc.m_tracks.Get(3)->m_segments.AddSegment(std::move(s));
}

inline MixerStartInfo StartInfo(CVarnuDoc& doc, std::uint32_t rate, double from = 0.0) {
    MixerStartInfo info;
    info.tracks = &doc.m_tracks;
    info.sampleRate = rate;
    info.sessionSeconds = static_cast<std::uint32_t>(doc.m_sessionSeconds);
    info.startFraction = from;
    info.brainwaves = &doc.m_brainwaves;
    info.bilateral = &doc.m_bilateral;
    info.volumeGraph = &doc.m_volumeGraph;
    return info;
}

/// The whole session rendered offline in blocks of `blockFrames`, interleaved stereo frames.
inline std::vector<float> Render(CVarnuDoc& doc, std::uint32_t rate, unsigned blockFrames = 1000) {
    CAudioMixer mixer;
    std::vector<float> out;
    if (!mixer.StartExport(StartInfo(doc, rate)))
        return out;
    std::vector<float> block(2 * blockFrames);
    while (true) {
        const unsigned n = mixer.PullFrames(block.data(), blockFrames);
        if (n == 0 || !mixer.IsRunning())
            break;
        out.insert(out.end(), block.begin(), block.begin() + 2 * n);
    }
    mixer.StopExport();
    return out;
}

/// The session rendered through the playback hand-off in the device's blocks of `blockFrames`
/// (whole blocks, as a device asks for them), up to the end of its last segment: what a device
/// playing it receives before the silence after the end.
inline std::vector<float> RenderPlayback(CVarnuDoc& doc, std::uint32_t rate, unsigned blockFrames) {
    CAudioMixer mixer;
    std::vector<float> out;
    if (!mixer.StartPlayback(StartInfo(doc, rate)))
        return out;
    std::vector<float> block(2 * blockFrames);
    while (mixer.IsRunning() && mixer.StreamProc(block.data(), blockFrames * 8) > 0)
        out.insert(out.end(), block.begin(), block.end());
    out.resize(std::min<std::size_t>(out.size(), 2 * mixer.GetTotalFrames()));
    mixer.StopPlayback();
    return out;
}

inline double Rms(const std::vector<float>& frames, size_t from, size_t to, int channel) {
    double sum = 0.0;
    for (size_t f = from; f < to; ++f)
        sum += double(frames[2 * f + channel]) * frames[2 * f + channel];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

inline float Peak(const std::vector<float>& frames, int channel) {
    float peak = 0.0f;
    for (size_t f = 0; 2 * f + 1 < frames.size(); ++f)
        peak = std::max(peak, std::fabs(frames[2 * f + channel]));
    return peak;
}

} // namespace tone_session
