#pragma once
// Helpers of the file-based sound-source tests: sound files written at test time with libsndfile
// (float WAV, so every sample value is known), an offline render of a session through
// CAudioMixer that keeps the mixer's failure texts, a raw run of one source without the mixer,
// and simple measurements on interleaved stereo frames.

#include "../model/TempFolder.h"
#include "../model/TestSupport.h"

#include "audio/engine/AudioMixer.h"
#include "audio/dsp/EffectsChain.h"
#include "audio/sources/Sound.h"
#include "model/VarnuDoc.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace sourcetest {

/// Writes `frames` frames of `channels` float samples, sample(n, channel), as a WAV file.
inline bool WriteWav(const std::string& path, int rate, int channels, int64_t frames,
                     const std::function<float(int64_t, int)>& sample) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> block;
    for (int64_t n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            block.push_back(sample(n, c));
    const bool ok = sf_writef_float(file, block.data(), frames) == frames;
    sf_close(file);
    return ok;
}

/// What a render of a whole session gave: frames from session frame `first` on, and the texts
/// the mixer reported.
struct Render {
    uint32_t first = 0;
    std::vector<float> frames;
    std::vector<std::string> errors;

    size_t Frames() const { return frames.size() / 2; }
    /// Sample of session frame `f` (0 outside the render).
    float At(uint64_t f, int channel) const {
        if (f < first || f - first >= Frames())
            return 0.0f;
        return frames[2 * (f - first) + channel];
    }
};

/// Renders the session at `rate` from `fromFraction` of its length to its last segment's end.
inline Render RenderSession(CVarnuDoc& doc, uint32_t rate, double fromFraction = 0.0) {
    Render result;
    MixerStartInfo info;
    info.tracks = &doc.m_tracks;
    info.sampleRate = rate;
    info.sessionSeconds = static_cast<uint32_t>(doc.m_sessionSeconds);
    info.startFraction = fromFraction;
    info.brainwaves = &doc.m_brainwaves;
    info.bilateral = &doc.m_bilateral;
    info.volumeGraph = &doc.m_volumeGraph;
    info.notify = [&result](const char* text) { result.errors.emplace_back(text); };
    result.first = static_cast<uint32_t>(info.sessionSeconds * fromFraction * rate);
    CAudioMixer mixer;
    if (!mixer.StartExport(info))
        return result;
    std::vector<float> buffer(2 * 5000);
    while (unsigned n = mixer.PullFrames(buffer.data(), 5000)) {
        if (!mixer.IsRunning())
            break; // the block after the end is padding
        result.frames.insert(result.frames.end(), buffer.begin(), buffer.begin() + 2 * n);
    }
    mixer.StopExport();
    // The last block may run past the session's end.
    const size_t total =
        mixer.GetTotalFrames() > result.first ? mixer.GetTotalFrames() - result.first : 0;
    if (result.Frames() > total)
        result.frames.resize(2 * total);
    return result;
}

/// A segment of `kind` on the session's track of that kind, at full volume and without fades.
template <class Segment> Segment* AddSegment(CVarnuDoc& doc, int kind, double start, double end) {
    auto s = CreateSegment(kind);
    auto* segment = static_cast<Segment*>(s.get());
    segment->m_start = start;
    segment->m_end = end;
    segment->m_volume.SetValue(100);
    segment->m_fadeInSeconds = 0;
    segment->m_fadeOutSeconds = 0;
    doc.m_tracks.Get(kind)->m_segments.AddSegment(std::move(s));
    return segment;
}

/// Runs `sound` on `segment` by itself (no mixer, no effects processing): `count` raw frames
/// from `framesIntoSegment` on, each handed to `frame`(index, left, right). Returns false when
/// Start or a frame fails.
inline bool RunRaw(CSound& sound, CSegment& segment, uint32_t rate, uint32_t segmentFrames,
                   uint32_t framesIntoSegment, uint32_t count,
                   const std::function<void(uint32_t, float, float)>& frame) {
    EffectsChain chain;
    sound.Prepare(rate, segmentFrames / rate + 1, &segment, &chain, 0, segmentFrames,
                  framesIntoSegment, segmentFrames, framesIntoSegment, nullptr, nullptr, nullptr);
    if (!sound.Start())
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        float l = 0.0f, r = 0.0f;
        if (!sound.GenerateFrame(l, r))
            return false;
        frame(i, l, r);
        sound.AdvanceFrame();
    }
    sound.Terminate();
    return true;
}

/// The same, keeping the frames interleaved in `out`.
inline bool RunRaw(CSound& sound, CSegment& segment, uint32_t rate, uint32_t segmentFrames,
                   uint32_t framesIntoSegment, uint32_t count, std::vector<float>& out) {
    out.clear();
    out.reserve(2 * static_cast<size_t>(count));
    return RunRaw(sound, segment, rate, segmentFrames, framesIntoSegment, count,
                  [&out](uint32_t, float l, float r) {
                      out.push_back(l);
                      out.push_back(r);
                  });
}

inline float Peak(const Render& r, uint64_t from, uint64_t to, int channel = 0) {
    float peak = 0.0f;
    for (uint64_t f = from; f < to; ++f)
        peak = std::max(peak, std::fabs(r.At(f, channel)));
    return peak;
}

/// Session frames where sound starts after at least `quiet` frames below `threshold` / 4 (or
/// at the render's first frame).
inline std::vector<uint64_t> Onsets(const Render& r, float threshold = 0.02f,
                                    uint64_t quiet = 2000) {
    std::vector<uint64_t> onsets;
    uint64_t quietRun = quiet;
    for (uint64_t f = r.first; f < r.first + r.Frames(); ++f) {
        const float v = std::fabs(r.At(f, 0));
        if (v > threshold && quietRun >= quiet)
            onsets.push_back(f);
        quietRun = v < threshold / 4 ? quietRun + 1 : 0;
    }
    return onsets;
}

inline void WriteActual(const std::string& name, const std::vector<float>& frames) {
    std::ofstream(name + ".actual", std::ios::binary)
        .write(reinterpret_cast<const char*>(frames.data()),
               static_cast<std::streamsize>(frames.size() * sizeof(float)));
}

} // namespace sourcetest
