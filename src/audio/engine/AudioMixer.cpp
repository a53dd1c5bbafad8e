/*
 * Runs the session mixer on its own thread. Start copies the session timing and builds two mixer
 * tracks per session track, then launches the thread; consumers and the thread hand blocks over
 * through three events. To render a block, each mixer track runs over the same frames into its own
 * buffer, the buffers are summed, and the sum is scaled by the volume graph. StreamProc serves the
 * playback device and PullFrames serves exports one request at a time. After SetBlockFrames,
 * PullAhead lets the thread fill a ring of kAheadSlots blocks ahead of the consumer.
 */
#include "audio/engine/AudioMixer.h"

#include "audio/dsp/EffectsChain.h"
#include "audio/sources/Sound.h"
#include "model/BilateralGlobal.h"
#include "model/BrainwavesGlobal.h"
#include "model/Graph.h"
#include "model/MessageBox.h"
#include "model/Tracks.h"

#include <algorithm>
#include <cstring>
#include <new>

// A run of segments played one after another. current indexes segments and equals segments.size()
// once all have ended. startFrame and endFrame give the current segment's span in session frames.
struct CAudioMixer::MixerTrack {
    std::atomic<bool> active{false}; // written by the UI thread while playing
    std::vector<CSegment*> segments;
    int current = -1;
    uint64_t startFrame = 0;
    uint64_t endFrame = 0;
    // Declared before the sound: a sound still playing releases its effects chain when it is
    // deleted, so the chain must outlive it.
    std::unique_ptr<EffectsChain> effects;
    std::unique_ptr<CSound> sound;
    std::vector<float> buffer;
    // Set whenever a segment becomes current. The next frame inside it starts the sound, even if
    // that frame is in the segment's middle.
    bool needsStart = false;
    bool rendered = false; // the buffer holds this block (else the track was silent)
};

namespace {
const char* const kCaption = "Audio Mixer";

void MixerError(const char* headline) {
    ShowMessage(kCaption, headline, {}, MessageIcon::Exclamation, MB_OK);
}
} // namespace

CAudioMixer::CAudioMixer() = default;

CAudioMixer::~CAudioMixer() {
    Stop();
}

bool CAudioMixer::StartPlayback(const MixerStartInfo& info) {
    return Start(info);
}

bool CAudioMixer::StartExport(const MixerStartInfo& info) {
    return Start(info);
}

// Stop joins any running thread first, so the fields below are never changed while a render is
// under way.
bool CAudioMixer::Start(const MixerStartInfo& info) {
    Stop();
    m_stopRequested = false;
    m_sampleRate = info.sampleRate;
    m_sessionSeconds = info.sessionSeconds;
    m_startFraction = info.startFraction;
    m_sessionFrames = static_cast<uint64_t>(m_sampleRate) * m_sessionSeconds;
    // For example, a 600 s session at 44100 Hz started at 0.25 begins at frame 6615000.
    m_position = static_cast<uint64_t>(m_sessionSeconds * m_startFraction * m_sampleRate);
    m_publishedPosition = m_position;

    double maxEnd = 0.0;
    for (int i = 0; i < info.tracks->GetCount(); ++i) {
        const CSegments& segments = info.tracks->Get(i)->m_segments;
        for (int j = 0; j < segments.GetCount(); ++j)
            maxEnd = std::max(maxEnd, segments.Get(j)->m_end);
    }
    // The render ends at the latest segment end, not at the session end. For example, maxEnd 0.9
    // of 600 s at 44100 Hz gives 23814000 frames.
    m_totalFrames = static_cast<uint64_t>(m_sessionSeconds * maxEnd * m_sampleRate);

    m_brainwaves = info.brainwaves;
    m_bilateral = info.bilateral;
    if (m_brainwaves)
        m_brainwaves->BeginCycle(m_position, m_sampleRate, m_sessionFrames);
    if (m_bilateral)
        m_bilateral->BeginCycle(m_position, m_sampleRate, m_sessionFrames);
    m_volumeGraph = info.volumeGraph;
    m_notify = info.notify;
    m_failed = false;

    // BuildTracks reports its own failure and releases what it built.
    if (!BuildTracks(info))
        return false;

    // The events are reset before the thread exists, so signals left over from a previous run
    // cannot release it early.
    m_threadStarted.Reset();
    m_blockRequested.Reset();
    m_blockDone.Reset();
    m_aheadFrames = 0;
    m_aheadStarted = false;
    m_aheadEnded = false;
    m_pulledOnRequest = false;
    m_blocksRendered = 0;
    m_blocksTaken = 0;
    try {
        m_thread = std::thread(&CAudioMixer::ThreadMain, this);
    } catch (const std::system_error&) {
        MixerError("Failed to start the mixer thread.");
        ReleaseTracks();
        return false;
    }
    // Waits until the thread has set m_running, which PullFrames checks.
    m_threadStarted.Wait();
    return true;
}

bool CAudioMixer::BuildTracks(const MixerStartInfo& info) {
    ReleaseTracks();
    int sessionTracks = info.tracks->GetCount();
    try {
        // Session track i owns mixer tracks 2i and 2i+1. Segment j goes to 2i + j % 2, so one
        // holds the even segments and the other the odd ones, each list in order.
        m_tracks.resize(static_cast<size_t>(2 * sessionTracks));
        for (auto& t : m_tracks)
            t = std::make_unique<MixerTrack>();
    } catch (const std::bad_alloc&) {
        MixerError("Failed to create the mixer internal tracks.");
        ReleaseTracks();
        return false;
    }
    for (int i = 0; i < sessionTracks; ++i) {
        const CTrack* track = info.tracks->Get(i);
        for (int j = 0; j < track->m_segments.GetCount(); ++j)
            m_tracks[2 * i + j % 2]->segments.push_back(track->m_segments.Get(j));
    }
    for (size_t k = 0; k < m_tracks.size(); ++k) {
        MixerTrack& mt = *m_tracks[k];
        const CTrack* track = info.tracks->Get(static_cast<int>(k / 2));
        mt.active = info.tracks->IsTrackAudible(static_cast<int>(k / 2)) && !mt.segments.empty();
        // A mixer track without segments stays silent for the whole run: it gets no source,
        // effects or buffer, so memory follows the segments, not the number of tracks.
        if (mt.segments.empty())
            continue;
        try {
            mt.sound = CreateSound(track->m_kind);
            mt.effects = std::make_unique<EffectsChain>(m_sampleRate);
        } catch (const std::bad_alloc&) {
            MixerError("Failed to allocate a mixer memory sound object.");
            ReleaseTracks();
            return false;
        }
        try {
            mt.buffer.assign(2 * kMaxBlockFrames, 0.0f);
        } catch (const std::bad_alloc&) {
            MixerError("Failed to allocate a mixer memory track block.");
            ReleaseTracks();
            return false;
        }
        mt.current = -1;
        // If no segment contains or follows the start, current stays -1 and the track renders
        // nothing.
        LocateFirstSegment(mt);
        mt.needsStart = true;
    }
    return true;
}

// For example, fractions 0.5 to 0.75 of a 1000000-frame session give frames 500000 to 750000.
void CAudioMixer::SetSegmentFrames(MixerTrack& track) {
    const CSegment* s = track.segments[track.current];
    track.startFrame = static_cast<uint64_t>(static_cast<double>(m_sessionFrames) * s->m_start);
    track.endFrame = static_cast<uint64_t>(static_cast<double>(m_sessionFrames) * s->m_end);
}

void CAudioMixer::LocateFirstSegment(MixerTrack& track) {
    for (size_t i = 0; i < track.segments.size(); ++i) {
        const CSegment* s = track.segments[i];
        // Takes the first segment in list order that contains the start fraction or begins at or
        // after it. A segment already running at the start is then started in its middle through
        // needsStart.
        if ((m_startFraction >= s->m_start && m_startFraction < s->m_end) ||
            s->m_start >= m_startFraction) {
            track.current = static_cast<int>(i);
            SetSegmentFrames(track);
            return;
        }
    }
}

void CAudioMixer::ReleaseTracks() {
    m_tracks.clear();
}

// The first request chooses the mode. If SetBlockFrames set m_aheadFrames, the thread renders
// ahead until stopped. Otherwise each request renders one block into the caller's buffer and
// signals m_blockDone.
void CAudioMixer::ThreadMain() {
    m_running = true;
    m_threadStarted.Set();
    m_blockRequested.Wait();
    if (m_aheadFrames != 0 && !m_stopRequested)
        RenderAheadLoop();
    while (!m_stopRequested) {
        if (m_position < m_totalFrames) {
            // An export's last block holds only the frames that remain.
            if (m_cutAtEnd)
                m_outFrames = static_cast<uint32_t>(
                    std::min<uint64_t>(m_outFrames, m_totalFrames - m_position));
            RenderBlock();
        } else {
            // Past the end the block is silent. Playback keeps m_outFrames, so the device still
            // gets a full block. Clearing m_running makes later PullFrames calls return 0.
            std::memset(m_outBuffer, 0, sizeof(float) * 2 * m_outFrames);
            if (m_cutAtEnd)
                m_outFrames = 0;
            m_running = false;
        }
        m_blockDone.Set();
        m_blockRequested.Wait();
    }
    m_running = false;
    m_stopRequested = true;
    ReleaseTracks();
    // A consumer that asked for a block as the mixer stopped must not wait for ever.
    m_blockDone.Set();
}

void CAudioMixer::RenderAheadLoop() noexcept {
    for (uint64_t k = 0;; ++k) {
        // Waits while every slot holds a block the consumer has not taken yet, because block k
        // reuses slot k % kAheadSlots.
        while (!m_stopRequested && k - m_blocksTaken.load() >= kAheadSlots)
            m_blockRequested.Wait();
        if (m_stopRequested)
            return;
        const unsigned slot = k % kAheadSlots;
        m_outBuffer = m_aheadSlots.data() + static_cast<size_t>(slot) * 2 * m_aheadFrames;
        // A slot rendered past the end holds no frames and ends the consumer's run.
        m_slotPastEnd[slot] = m_position >= m_totalFrames;
        if (!m_slotPastEnd[slot]) {
            m_outFrames = static_cast<uint32_t>(
                std::min<uint64_t>(m_aheadFrames, m_totalFrames - m_position));
            RenderBlock();
        } else {
            m_outFrames = 0;
            m_running = false;
        }
        m_slotFrames[slot] = m_outFrames;
        m_blocksRendered.store(k + 1);
        // Wakes the consumer only once kWakeBatch blocks are waiting, or at the end, so it sleeps
        // through several blocks at a time.
        if (k + 1 - m_blocksTaken.load() >= kWakeBatch || m_slotPastEnd[slot])
            m_blockDone.Set();
    }
}

void CAudioMixer::RenderBlock() noexcept {
    if (m_outFrames == 0)
        return;
    std::memset(m_outBuffer, 0, sizeof(float) * 2 * m_outFrames);
    m_blockStart = m_position;
    for (auto& track : m_tracks)
        if (!RenderTrackBlock(*track))
            return; // the block stays silent; position stays where the track failed
    size_t samples = 2 * static_cast<size_t>(m_outFrames);
    for (auto& track : m_tracks) {
        if (!track->rendered)
            continue;
        const float* in = track->buffer.data();
        for (size_t i = 0; i < samples; ++i)
            m_outBuffer[i] += in[i];
    }
    // The graph is evaluated once per block, at its first frame, normalised by m_sessionFrames -
    // 1. Without a graph the level is 0.5.
    double level =
        m_volumeGraph
            ? m_volumeGraph->Evaluate(static_cast<double>(m_blockStart) / (m_sessionFrames - 1))
            : 0.5;
    // Level 0.5 gives unity gain and level 1 gives double.
    auto gain = static_cast<float>(2.0 * level);
    for (size_t i = 0; i < samples; ++i)
        m_outBuffer[i] *= gain;
    m_position = m_blockStart + m_outFrames;
    m_publishedPosition.store(m_position, std::memory_order_relaxed);
}

bool CAudioMixer::RenderTrackBlock(MixerTrack& track) noexcept {
    // The previous track advanced m_position through the block, so each track rewinds to the block
    // start.
    m_position = m_blockStart;
    track.rendered = false;
    if (track.segments.empty() || track.current < 0 ||
        track.current >= static_cast<int>(track.segments.size()))
        return true;
    // Sets no rendered flag, so the summing loop skips this track's buffer entirely.
    if (!track.active) {
        PassSilentBlock(track);
        return true;
    }
    track.rendered = true;
    float* buffer = track.buffer.data();
    std::memset(buffer, 0, sizeof(float) * 2 * m_outFrames);
    if (m_brainwaves)
        m_brainwaves->SetPosition(m_blockStart);
    if (m_bilateral)
        m_bilateral->SetPosition(m_blockStart);
    const uint64_t blockEnd = m_blockStart + m_outFrames;
    for (uint32_t f = 0; f < m_outFrames;) {
        // A run of frames inside the segment that holds neither its first frame, nor a pending
        // start, nor its end frame: the per-frame checks of RenderFrame all come out the same
        // way, so the run goes through a lean loop (the same calls in the same order).
        const uint64_t d = m_position;
        // The segment start and a pending start are excluded because RenderFrame would call
        // Prepare and Start on those frames. The end frame is excluded because it calls
        // EndSegment.
        if (!track.needsStart && !m_failed && track.current >= 0 &&
            track.current < static_cast<int>(track.segments.size()) && track.startFrame < d &&
            d < track.endFrame) {
            const uint64_t runEnd = std::min(track.endFrame, blockEnd);
            CSound& sound = *track.sound;
            if (track.active) {
                // The source renders the whole run itself; a mute that comes in meanwhile is
                // heard from the next run on.
                const auto frames = static_cast<uint32_t>(runEnd - m_position);
                const uint32_t done =
                    sound.RenderRun(buffer + 2 * f, frames, m_brainwaves, m_bilateral);
                m_position += done;
                f += done;
                // Frames rendered before the failure stay counted. m_failed then silences this
                // track's later frames.
                if (done < frames) {
                    NotifyFailure(sound.ErrorText());
                    return false;
                }
                continue;
            }
            // The track was muted after the check above. Its frames are silent, but the sound and
            // the generators still advance, so they stay in step with m_position.
            for (; m_position < runEnd; ++f) {
                float* frame = buffer + 2 * f;
                frame[0] = frame[1] = 0.0f;
                sound.AdvanceAbsolute();
                NextFrame();
            }
            continue;
        }
        if (!RenderFrame(track, buffer + 2 * f))
            return false;
        NextFrame();
        ++f;
    }
    // The effects chain runs over the whole block after the frame loop, including the silent
    // frames outside segments.
    track.sound->FlushEffects();
    track.effects->Process(buffer, m_outFrames);
    return true;
}

bool CAudioMixer::RenderSourceFrame(CSound& sound, float* frame) noexcept {
    float l = 0.0f, r = 0.0f;
    if (!sound.GenerateFrame(l, r)) {
        NotifyFailure(sound.ErrorText());
        return false;
    }
    // The frame is post-processed before the sound advances, so PostProcess sees the state of the
    // frame it just generated.
    sound.PostProcess(l, r);
    frame[0] = l;
    frame[1] = r;
    sound.AdvanceFrame();
    return true;
}

// Advances the shared generators with the mixer position, so every track reads them at the same
// frame.
void CAudioMixer::NextFrame() noexcept {
    ++m_position;
    if (m_brainwaves)
        m_brainwaves->Advance();
    if (m_bilateral)
        m_bilateral->Advance();
}

// After the last segment, current equals segments.size(). RenderFrame and the lean path then treat
// the track as finished.
void CAudioMixer::EndSegment(MixerTrack& track) noexcept {
    track.sound->Terminate();
    ++track.current;
    if (track.current < static_cast<int>(track.segments.size())) {
        SetSegmentFrames(track);
        track.needsStart = true;
    }
}

void CAudioMixer::PassSilentBlock(MixerTrack& track) noexcept {
    // A muted track still ends its segments and moves on to the next, so that the segment
    // that is due when it sounds again is the right one (and starts in its middle).
    const uint64_t blockEnd = m_blockStart + m_outFrames;
    // A segment whose end frame lies inside this block ends here. An end frame equal to blockEnd
    // belongs to the next block.
    while (track.current < static_cast<int>(track.segments.size()) && track.endFrame < blockEnd)
        EndSegment(track);
}

bool CAudioMixer::RenderFrame(MixerTrack& track, float* frame) noexcept {
    uint64_t d = m_position;
    int count = static_cast<int>(track.segments.size());
    if (count == 0 || track.current < 0 || track.current >= count || m_failed) {
        frame[0] = frame[1] = 0.0f;
        if (track.sound)
            track.sound->AdvanceAbsolute();
        return true;
    }
    if (!track.active) {
        frame[0] = frame[1] = 0.0f;
        track.sound->AdvanceAbsolute();
        if (d == track.endFrame)
            EndSegment(track);
        return true;
    }
    CSegment* segment = track.segments[track.current];
    bool inside = track.startFrame <= d && d < track.endFrame;
    // A sound starts at its segment's first frame, or at the first frame inside the segment after
    // it became current. For example, starting playback 3000 frames into a segment passes an
    // offset of 3000 to Prepare.
    if (d == track.startFrame || (track.needsStart && inside)) {
        // Derived from the fractions directly, so it can differ from endFrame - startFrame by
        // rounding.
        auto segmentFrames = static_cast<uint64_t>((segment->m_end - segment->m_start) *
                                                   m_sampleRate * m_sessionSeconds);
        track.sound->Prepare(m_sampleRate, m_sessionSeconds, segment, track.effects.get(),
                             track.startFrame, track.endFrame, d - track.startFrame, segmentFrames,
                             d, m_brainwaves, m_bilateral, m_volumeGraph);
        if (!track.sound->Start()) {
            NotifyFailure(track.sound->ErrorText());
            return false;
        }
        track.needsStart = false;
    }
    // The end frame itself is outside the span: it comes out silent, then the segment ends.
    if (inside) {
        if (!RenderSourceFrame(*track.sound, frame))
            return false;
    } else {
        frame[0] = frame[1] = 0.0f;
    }
    if (d == track.endFrame)
        EndSegment(track);
    return true;
}

void CAudioMixer::NotifyFailure(const char* text) noexcept {
    if (m_notify)
        m_notify(text);
    // Once set, every track's RenderFrame outputs silence and the lean path is skipped for the
    // rest of the run.
    m_failed = true;
}

void CAudioMixer::SetBlockFrames(unsigned frames) {
    // Only before the first pull and while a thread exists. A size of 0 or above kMaxBlockFrames
    // keeps on-request mode.
    if (m_aheadStarted || m_pulledOnRequest || frames == 0 || frames > kMaxBlockFrames ||
        !m_thread.joinable())
        return;
    try {
        m_aheadSlots.assign(static_cast<size_t>(kAheadSlots) * 2 * frames, 0.0f);
    } catch (const std::bad_alloc&) {
        return; // blocks are then rendered on request
    }
    m_aheadFrames = frames;
}

unsigned CAudioMixer::PullAhead(float* buffer) {
    // The last block holds what remains of the render; a block rendered past the end holds no
    // frames and ends the render.
    if (m_aheadEnded || m_stopRequested || !m_thread.joinable())
        return 0;
    if (!m_aheadStarted) {
        m_aheadStarted = true;
        m_blockRequested.Set();
    }
    const uint64_t k = m_blocksTaken.load();
    while (m_blocksRendered.load() <= k) {
        if (m_stopRequested)
            return 0;
        // The mixer is ahead, so it never waits for this thread to wake: no spin, straight to
        // sleep, and the cores stay with the mixer (and whatever else the machine runs).
        m_blockDone.Wait(std::chrono::microseconds(0));
    }
    const unsigned slot = k % kAheadSlots;
    const unsigned frames = m_slotFrames[slot];
    std::memcpy(buffer, m_aheadSlots.data() + static_cast<size_t>(slot) * 2 * m_aheadFrames,
                sizeof(float) * 2 * frames);
    // An empty slot rendered past the end stops all further pulls.
    m_aheadEnded = m_slotPastEnd[slot];
    m_blocksTaken.store(k + 1);
    // Requests more rendering once at least kWakeBatch slots are free again.
    if (m_blocksRendered.load() - (k + 1) <= kAheadSlots - kWakeBatch)
        m_blockRequested.Set();
    return frames;
}

unsigned CAudioMixer::PullFrames(float* buffer, unsigned maxFrames) {
    if (m_aheadFrames != 0) // a request of another size breaks the promise: nothing more
        return std::min<unsigned>(maxFrames, kMaxBlockFrames) == m_aheadFrames ? PullAhead(buffer)
                                                                               : 0;
    if (m_stopRequested || !m_running || !m_thread.joinable())
        return 0;
    m_pulledOnRequest = true;
    m_cutAtEnd = true;
    m_outBuffer = buffer;
    m_outFrames = std::min<unsigned>(maxFrames, kMaxBlockFrames);
    m_blockRequested.Set();
    m_blockDone.Wait();
    // For an export, the last block can be shorter, and 0 means the render is over.
    return m_outFrames;
}

uint32_t CAudioMixer::StreamProc(float* buffer, uint32_t byteLength) {
    if (m_stopRequested || !m_thread.joinable())
        return 0;
    m_pulledOnRequest = true;
    m_cutAtEnd = false; // the device takes whole blocks: silence after the end
    m_outBuffer = buffer;
    // A stereo float frame is 8 bytes. Requests of 160000 bytes or more get kMaxBlockFrames.
    m_outFrames = byteLength < 160000 ? byteLength / 8 : kMaxBlockFrames;
    m_blockRequested.Set();
    m_blockDone.Wait();
    // Returns bytes, not frames.
    return m_outFrames * 8;
}

void CAudioMixer::Stop() {
    if (!m_thread.joinable())
        return;
    // Setting m_blockRequested wakes the thread wherever it waits, so it sees the stop and exits
    // before the join.
    m_stopRequested = true;
    m_blockRequested.Set();
    m_thread.join();
}

void CAudioMixer::StopPlayback() {
    Stop();
}

void CAudioMixer::StopExport() {
    Stop();
    m_blockRequested.Set();
}

double CAudioMixer::GetPlayPosition(uint64_t bytesPlayed) const {
    // bytesPlayed / 8 is frames, so 352800 bytes at 44100 Hz means 1 s past the start position.
    return static_cast<double>(bytesPlayed) / m_sampleRate * (1.0 / 8.0) +
           m_sessionSeconds * m_startFraction;
}

void CAudioMixer::RefreshTrackStates(const CTracks& tracks) {
    // Both mixer tracks of session track i follow its audibility. RenderTrackBlock reads the flags
    // at its next block or run.
    for (int i = 0; i < tracks.GetCount() && 2 * i + 1 < static_cast<int>(m_tracks.size()); ++i) {
        bool audible = tracks.IsTrackAudible(i);
        m_tracks[2 * i]->active = audible;
        m_tracks[2 * i + 1]->active = audible;
    }
}
