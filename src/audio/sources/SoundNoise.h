#pragma once
// Sound source of noise segments: loops a recorded noise of the chosen colour and a smooth
// noise, cross-mixed by Smoothness, shaped by the noise band of the track's effects chain.

#include "audio/io/SoundFileReader.h"
#include "audio/sources/Sound.h"

#include <string>

class CSoundNoise final : public CSound {
public:
    /// Builds the file paths from the installation folder (UI thread).
    CSoundNoise();
    ~CSoundNoise() override { Terminate(); }

    bool Start() noexcept override;
    bool Terminate() noexcept override;
    bool GenerateFrame(float& left, float& right) noexcept override;
    uint32_t RenderRun(float* out, uint32_t frames, CSessionCycle* entrainment,
                       CSessionCycle* bilateral) noexcept override {
        return RunFrames(*this, out, frames, entrainment, bilateral);
    }

    /// "Internals/Noise/" + name + ".ogg" under the installation folder.
    static std::string NoiseFilePath(const char* name);

private:
    void UpdateNoiseFilter() noexcept;

    std::string m_smoothPath;
    std::string m_colourPaths[3];
    SoundFileReader m_smoothReader;
    bool m_smoothOpen = false;
    SoundFileReader m_colourReader;
    bool m_colourOpen = false;
    int m_holdCountdown = 0;
    double m_heldFrequency = 0.0;
};
