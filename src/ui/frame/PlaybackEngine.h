#pragma once
// What the view's transport needs from the sound side: start a session at a position, stop,
// and answer the 100 ms polls (running, position, load, levels, spectrum, a source failure).
// CPlaybackEngine plays through the sound card with the program's mixer; tests may put in
// their own engine. UI thread only (the mixer renders on its own thread and only stores a
// failure text here).

#include "audio/engine/AudioMixer.h"
#include "audio/device/PlaybackStream.h"

#include <atomic>
#include <string>

class AudioDevice;
class CVarnuDoc;

class IPlaybackEngine {
public:
    virtual ~IPlaybackEngine() = default;
    /// Starts playing `doc` at the fraction `start` at `sampleRate`; false when it could not
    /// start (the user has been told why).
    virtual bool Start(CVarnuDoc& doc, double start, unsigned sampleRate) = 0;
    virtual void Stop() = 0;
    /// The mixer still renders.
    virtual bool IsRunning() const = 0;
    /// Seconds from the session start of what was played.
    virtual double PositionSeconds() const = 0;
    /// Mixer load, 1 = all of the time.
    virtual double Load() const = 0;
    /// Peak levels since the last call, as fractions of full scale.
    virtual void Levels(double& left, double& right) = 0;
    virtual void Spectrum(double* bars, int count) = 0;
    /// False (after telling the user) when the device went away.
    virtual bool CheckDevice() = 0;
    /// A sound source failure reported by the mixer since the start, once.
    virtual bool TakeFailure(std::string& text) = 0;
    /// The session changed while playing (mute, solo): the mixer takes it over.
    virtual void LiveUpdate(CVarnuDoc& doc) = 0;
};

class CPlaybackEngine : public IPlaybackEngine {
public:
    explicit CPlaybackEngine(AudioDevice& device);
    ~CPlaybackEngine() override;

    bool Start(CVarnuDoc& doc, double start, unsigned sampleRate) override;
    void Stop() override;
    bool IsRunning() const override;
    double PositionSeconds() const override;
    double Load() const override;
    void Levels(double& left, double& right) override;
    void Spectrum(double* bars, int count) override;
    bool CheckDevice() override;
    bool TakeFailure(std::string& text) override;
    void LiveUpdate(CVarnuDoc& doc) override;

private:
    // Filled on the mixer thread without allocating; read on the UI thread.
    char m_failure[1024] = {};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_failureTaken{false};

    AudioDevice& m_device;
    CAudioMixer m_mixer;
    PlaybackStream m_stream;
};
