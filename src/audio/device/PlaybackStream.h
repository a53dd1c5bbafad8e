#pragma once
// The playback of a session through the sound card: starts the mixer, opens the 32-bit float
// stereo stream at the mixer's rate with the mixer's StreamProc as its data, and answers the
// view's polls for position, load, levels and spectrum. Stopping closes the stream before the
// mixer, so that no device request waits for a mixer thread that is gone. A device that
// disappears while playing is noticed by CheckDevice, which stops and tells the user.
// UI thread (the mixer's StreamProc runs on the device thread).

#include "audio/device/OutputStream.h"
#include "audio/device/SpectrumAnalyzer.h"

#include <cstdint>
#include <memory>

class CAudioMixer;
struct MixerStartInfo;

class PlaybackStream : private IStreamSource {
public:
    explicit PlaybackStream(AudioDevice& device);
    ~PlaybackStream() override;
    PlaybackStream(const PlaybackStream&) = delete;
    PlaybackStream& operator=(const PlaybackStream&) = delete;

    /// Starts `mixer` (not owned; it must outlive the playback) and the stream, playing at once.
    /// A stream that cannot be created shows "Failed to create a playback stream.", stops the
    /// mixer again and returns false; a mixer that cannot start has told the user already.
    bool Start(CAudioMixer& mixer, const MixerStartInfo& info);
    /// Closes the stream, then stops the mixer (its thread ends). Nothing when not playing.
    void Stop();
    /// A playback was started and not stopped.
    bool IsPlaying() const { return m_mixer != nullptr; }

    /// The view's timer: when the device has gone away, stops, shows the message and returns
    /// false; otherwise true.
    bool CheckDevice();

    /// Seconds from the session start of what was handed to the device.
    double GetPlayPosition() const;
    /// min(1, smoothed share of each device period spent rendering + 0.001); 0 when stopped.
    double GetLoad() const;
    /// Peak levels since the previous query, 0..32768: left in the low 16 bits, right in the
    /// high 16 bits; 0 when stopped.
    std::uint32_t GetLevelWord();
    /// The same as fractions of full scale (level ÷ 32768).
    void GetLevels(double& left, double& right);
    /// `count` bars of the latest output's spectrum (all 0 unless the mixer is running).
    void GetSpectrum(double* bars, int count);

    /// Roughly how long the device still plays after the last block was handed over.
    double LatencySeconds() const;
    const OutputStream& Stream() const { return m_stream; }

private:
    std::uint32_t FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                             bool& ended) noexcept override;

    OutputStream m_stream;
    CAudioMixer* m_mixer = nullptr;
    std::unique_ptr<SpectrumAnalyzer> m_analyzer;
};
