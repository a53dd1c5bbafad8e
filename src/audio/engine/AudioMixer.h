#pragma once
// Renders a session block by block on its own thread: two mixer tracks per session track, each
// walking its segments, creating the kind's sound source at segment start, and running its
// block through the segment effects; the tracks are summed and scaled by the session volume
// graph. Playback pulls blocks through StreamProc (device thread), export through PullFrames
// (caller's thread); the UI thread starts, stops and queries. The model is read live.

#include "audio/engine/AutoResetEvent.h"
#include "audio/engine/FrameSource.h"
#include "audio/sources/SoundFactory.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CBilateralGlobal;
class CBrainwavesGlobal;
class CGraph;
class CSegment;
class CSound;
class CTracks;
class EffectsChain;

/// What a consumer passes to start the mixer.
struct MixerStartInfo {
    CTracks* tracks = nullptr;
    uint32_t sampleRate = 44100;
    uint32_t sessionSeconds = 0;
    double startFraction = 0.0;
    CBrainwavesGlobal* brainwaves = nullptr;
    CBilateralGlobal* bilateral = nullptr;
    const CGraph* volumeGraph = nullptr;
    /// Called on the mixer thread with a source's error text when it fails; must only store it
    /// (copy the text) and request attention from the UI.
    std::function<void(const char*)> notify;
};

class CAudioMixer : public IFrameSource {
public:
    static constexpr uint32_t kMaxBlockFrames = 20000;

    CAudioMixer();
    ~CAudioMixer() override;
    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;

    /// Starts the mixer for a playback stream (the stream itself belongs to the device layer).
    bool StartPlayback(const MixerStartInfo& info);
    bool StartExport(const MixerStartInfo& info);
    /// Renders the next block of an export; the last block holds only the frames that remain
    /// up to GetTotalFrames, and a request after it returns 0.
    unsigned PullFrames(float* buffer, unsigned maxFrames) override;
    /// For an export: once the consumer has promised its block size, the mixer thread renders
    /// up to two blocks ahead into its own buffers, so that encoding a block and rendering the
    /// next overlap. The blocks are the same as without the promise.
    void SetBlockFrames(unsigned frames) override;
    /// The playback stream's callback: fills `buffer` (byteLength bytes); returns bytes given.
    uint32_t StreamProc(float* buffer, uint32_t byteLength);
    void StopPlayback();
    void StopExport();
    void Stop();

    bool IsRunning() const { return m_running.load(); }
    uint64_t GetTotalFrames() const override { return m_totalFrames; }
    uint32_t GetSampleRate() const { return m_sampleRate; }
    /// Seconds from the session start of the frames the stream has played.
    double GetPlayPosition(uint64_t bytesPlayed) const;
    /// Frame the next block starts at (absolute, from the session start).
    uint64_t GetPosition() const { return m_publishedPosition.load(std::memory_order_relaxed); }
    /// Takes over mute and solo: both mixer tracks of each session track follow its audibility.
    void RefreshTrackStates(const CTracks& tracks);
    bool HasFailed() const { return m_failed.load(); }

private:
    struct MixerTrack;

    bool Start(const MixerStartInfo& info);
    bool BuildTracks(const MixerStartInfo& info);
    void ReleaseTracks();
    void LocateFirstSegment(MixerTrack& track);
    void SetSegmentFrames(MixerTrack& track);
    void ThreadMain();
    void RenderBlock() noexcept;
    bool RenderTrackBlock(MixerTrack& track) noexcept;
    /// One frame of a started source inside its segment: generate, post-process, store.
    bool RenderSourceFrame(CSound& sound, float* frame) noexcept;
    /// Moves the position and the session cycles on by one frame.
    void NextFrame() noexcept;
    bool RenderFrame(MixerTrack& track, float* frame) noexcept;
    /// Terminates the current segment's sound and moves on to the track's next segment.
    void EndSegment(MixerTrack& track) noexcept;
    /// A block of a muted track: silent, but the segments that end in it are ended.
    void PassSilentBlock(MixerTrack& track) noexcept;
    void NotifyFailure(const char* text) noexcept;

    std::thread m_thread;
    std::vector<std::unique_ptr<MixerTrack>> m_tracks;
    uint32_t m_sampleRate = 44100;
    uint32_t m_sessionSeconds = 0;
    // Frame counts and positions are 64-bit: a day-long session at 96000 Hz passes 2^32 frames.
    uint64_t m_sessionFrames = 0;
    uint64_t m_totalFrames = 0;
    double m_startFraction = 0.0;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_failed{false};
    AutoResetEvent m_threadStarted;
    AutoResetEvent m_blockRequested;
    AutoResetEvent m_blockDone;
    // Rendering ahead for an export (SetBlockFrames): the mixer fills slot k % kAheadSlots
    // with block k while fewer than kAheadSlots blocks wait for the consumer. Each side wakes
    // the other only once kWakeBatch blocks (or free slots) are there for it, so that a
    // sleeping side costs a wake-up per batch rather than per block.
    static constexpr unsigned kAheadSlots = 8;
    static constexpr unsigned kWakeBatch = 4;
    void RenderAheadLoop() noexcept;
    unsigned PullAhead(float* buffer);
    std::vector<float> m_aheadSlots;
    unsigned m_aheadFrames = 0;
    bool m_aheadStarted = false;
    bool m_aheadEnded = false;
    bool m_pulledOnRequest = false; // a block was asked for before any promise
    std::atomic<uint64_t> m_blocksRendered{0};
    std::atomic<uint64_t> m_blocksTaken{0};
    bool m_slotPastEnd[kAheadSlots] = {};
    unsigned m_slotFrames[kAheadSlots] = {};
    bool m_cutAtEnd = false; // the block being asked for is an export's: cut at the end
    float* m_outBuffer = nullptr;
    uint32_t m_outFrames = 0;
    uint64_t m_position = 0;
    std::atomic<uint64_t> m_publishedPosition{0};
    static_assert(std::atomic<uint64_t>::is_always_lock_free);
    uint64_t m_blockStart = 0;
    CBrainwavesGlobal* m_brainwaves = nullptr;
    CBilateralGlobal* m_bilateral = nullptr;
    const CGraph* m_volumeGraph = nullptr;
    std::function<void(const char*)> m_notify;
};
