#include "audio/sources/SoundMusicExt.h"

#include "model/SegmentMusicExt.h"

#include <algorithm>
#include <cstdio>

namespace {
// trunc(v) as a frame count; negative or undefined values count as 0.
uint64_t Frames(double v) {
    return v > 0.0 ? static_cast<uint64_t>(v) : 0;
}
} // namespace

void CSoundMusicExt::CloseReaders() noexcept {
    if (!m_readersOpen)
        return;
    m_reader.Close();
    m_secondReader.Close();
    m_readersOpen = false;
}

bool CSoundMusicExt::Start() noexcept {
    if (!CSound::Start())
        return false;
    CloseReaders();
    auto& seg = static_cast<CSegmentMusicExt&>(*m_segment);
    m_playOnce = seg.m_loopMode == 0;
    m_simpleLoop = seg.m_loopMode == 1;
    m_smoothLoop = seg.m_loopMode == 2;
    m_rangeStartFrame = Frames(m_sampleRate * seg.m_trimStartSeconds);
    m_loopFrames = Frames((seg.m_trimEndSeconds - seg.m_trimStartSeconds) * m_sampleRate);
    m_loopPosition = 0;
    m_crossfading = false;
    m_crossfadeFrames = 0;
    m_fileFrames = 0;
    m_hasPath = !seg.m_path.empty();
    if (!m_hasPath)
        return true;

    if (!m_reader.Open(seg.m_path, m_sampleRate, false, true) ||
        (m_smoothLoop && !m_secondReader.Open(seg.m_path, m_sampleRate, false, true))) {
        const char* problem =
            *m_reader.OpenProblem() ? m_reader.OpenProblem() : m_secondReader.OpenProblem();
        m_reader.Close();
        m_secondReader.Close();
        std::snprintf(m_errorBuffer, sizeof(m_errorBuffer),
                      "Failed to open the external sound file: \n\n%s: %s", seg.m_path.c_str(),
                      problem);
        return Fail(m_errorBuffer);
    }
    m_readersOpen = true;
    m_fileFrames = m_reader.TargetFrames();
    // A pass after the first one runs from the end of the cross-fade to the end of the range,
    // and the next cross-fade has to start inside it: ranges of 5 to 6 seconds get a cross-fade
    // of half their length instead of 3 seconds, so that they loop without a jump as well.
    if (m_loopFrames >= Frames(m_sampleRate * 5.0))
        m_crossfadeFrames = std::min(Frames(m_sampleRate * 3.0), m_loopFrames / 2);

    // Position the range as if the segment had played from its start.
    m_loopPosition = m_loopFrames ? m_framesIntoSegment % m_loopFrames : 0;
    const uint64_t x = m_loopFrames - m_crossfadeFrames;
    if (m_smoothLoop && m_crossfadeFrames > 0 && m_loopPosition >= x) {
        m_crossfading = true;
        // The start of the range is already fading in: it has played for as long as the
        // cross-fade has run.
        m_secondReader.SeekFrame(m_rangeStartFrame + (m_loopPosition - x));
    }
    m_reader.SeekFrame(static_cast<uint64_t>(m_rangeStartFrame) + m_loopPosition);
    return true;
}

bool CSoundMusicExt::Terminate() noexcept {
    CloseReaders();
    return CSound::Terminate();
}

bool CSoundMusicExt::GenerateFrame(float& left, float& right) noexcept {
    left = right = 0.0f;
    // An empty range has nothing to play (and nothing to loop over).
    if (!m_hasPath || m_fileFrames == 0 || m_loopFrames == 0)
        return true;
    // Played once, the range sounds once from the segment's start: as long as the range lasts.
    if (m_playOnce && m_framesIntoSegment >= m_loopFrames)
        return true;
    m_reader.ReadFrame(left, right);

    if (m_smoothLoop && m_crossfadeFrames > 0) {
        const uint64_t x = m_loopFrames - m_crossfadeFrames;
        if (m_loopPosition == x) {
            m_crossfading = true;
            m_secondReader.SeekFrame(m_rangeStartFrame);
        }
        if (m_crossfading) {
            float sl = 0.0f, sr = 0.0f;
            m_secondReader.ReadFrame(sl, sr);
            const float b =
                static_cast<float>(m_loopPosition - x) / static_cast<float>(m_crossfadeFrames);
            left = left * (1.0f - b) + sl * b;
            right = right * (1.0f - b) + sr * b;
        }
    }

    ++m_loopPosition;
    if (!m_playOnce && m_loopPosition >= m_loopFrames) {
        if (m_simpleLoop) {
            m_reader.SeekFrame(m_rangeStartFrame);
            m_loopPosition = 0;
        } else if (m_smoothLoop) {
            // Carry on from where the faded-in start of the range has arrived.
            m_reader.SeekFrame(static_cast<uint64_t>(m_rangeStartFrame) + m_crossfadeFrames);
            m_crossfading = false;
            m_loopPosition = m_crossfadeFrames;
        }
    }
    return true;
}
