/*
 * Mixes two looping noise recordings frame by frame and steers the effects chain's noise filter
 * from the segment's automated properties. Start adds the filter, starts the four properties'
 * graphs, and opens the smooth file and the file of the chosen colour. GenerateFrame reads one
 * frame of each and blends them, then UpdateNoiseFilter pushes level, frequency and sharpness for
 * that frame.
 */
#include "audio/sources/SoundNoise.h"

#include "audio/dsp/EffectsChain.h"
#include "model/LibraryPaths.h"
#include "model/SegmentNoise.h"

std::string CSoundNoise::NoiseFilePath(const char* name) {
    return InstallationFolder() + "Internals/Noise/" + name + ".ogg";
}

CSoundNoise::CSoundNoise()
    : m_smoothPath(NoiseFilePath("Smooth")), m_colourPaths{NoiseFilePath("Brown"),
                                                           NoiseFilePath("Pink"),
                                                           NoiseFilePath("White")} {}

bool CSoundNoise::Start() noexcept {
    if (!CSound::Start())
        return false;
    if (!m_effects->AddNoiseFilter())
        return Fail("Failed to initialize the noise filter.");
    auto& noise = static_cast<CSegmentNoise&>(*m_segment);
    for (CSmartProperty* p :
         {&noise.m_smoothness, &noise.m_filter, &noise.m_frequency, &noise.m_sharpness})
        p->StartAutoGraph(m_sampleRate);
    if (!m_smoothReader.Open(m_smoothPath, m_sampleRate, true, true))
        return Fail("Failed to open the smooth noise sound file.");
    m_smoothOpen = true;
    // Cleared before the attempt, so a failed colour open leaves GenerateFrame producing silence.
    m_colourOpen = false;
    int type = noise.m_noiseType;
    // The type indexes m_colourPaths: 0 brown, 1 pink, 2 white; any other value fails.
    if (type < 0 || type > 2 || !m_colourReader.Open(m_colourPaths[type], m_sampleRate, true, true))
        return Fail("Failed to open the noise sound file.");
    m_colourOpen = true;
    m_holdCountdown = 0;
    m_heldFrequency = noise.m_frequency.ValueAt(0.0);
    return true;
}

bool CSoundNoise::Terminate() noexcept {
    if (m_effectsActive) {
        if (m_smoothOpen)
            m_smoothReader.Close();
        if (m_colourOpen)
            m_colourReader.Close();
        m_smoothOpen = false;
        m_colourOpen = false;
    }
    return CSound::Terminate();
}

bool CSoundNoise::GenerateFrame(float& left, float& right) noexcept {
    left = right = 0.0f;
    if (m_smoothOpen && m_colourOpen) {
        float sl, sr, cl, cr;
        if (!m_smoothReader.ReadFrame(sl, sr))
            return Fail("Failed to read the smooth noise file.");
        if (!m_colourReader.ReadFrame(cl, cr))
            return Fail("Failed to read the noise sound file.");
        auto& noise = static_cast<CSegmentNoise&>(*m_segment);
        // a is the smooth noise's share: 0 gives the coloured noise alone, 1 the smooth noise
        // alone.
        double a = noise.m_smoothness.PercentAt([this] { return SegmentFraction(); });
        left = static_cast<float>(cl * (1.0 - a) + sl * a);
        right = static_cast<float>(cr * (1.0 - a) + sr * a);
    }
    // Runs on silent frames too, so the filter keeps following its graphs either way.
    UpdateNoiseFilter();
    return true;
}

void CSoundNoise::UpdateNoiseFilter() noexcept {
    auto& noise = static_cast<CSegmentNoise&>(*m_segment);
    const auto t = [this] { return SegmentFraction(); };
    double level = noise.m_filter.PercentAt(t);
    double f = noise.m_frequency.ValueFor(t);
    double sharpness = noise.m_sharpness.PercentAt(t);
    // Tuned to music, the frequency is refreshed only when the countdown has run out: starting
    // from 0 after Start, frames 1 and 1002 sample it, so each held value lasts 1001 frames.
    if (noise.m_tuneToMusic != 0) {
        int before = m_holdCountdown--;
        if (before <= 0) {
            m_holdCountdown = 1000;
            m_heldFrequency = f;
        }
        f = m_heldFrequency;
    }
    m_effects->SetNoiseFilter(level, f, sharpness);
}
