#include "audio/sources/SoundSuggestions.h"

#include "model/Random.h"
#include "model/SegmentSuggestions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

namespace {
// trunc(v) as a frame count; negative or undefined values count as 0.
uint64_t Frames(double v) {
    return v > 0.0 ? static_cast<uint64_t>(v) : 0;
}
} // namespace

bool CSoundSuggestions::Start() noexcept {
    if (!CSound::Start())
        return false;
    auto& seg = static_cast<CSegmentSuggestions&>(*m_segment);
    if (m_readerOpen)
        m_reader.Close();
    m_shuffle = seg.m_order == 1;
    m_fileCount = static_cast<int>(seg.m_files.size());
    m_playing = false;
    m_remaining = 0;
    m_index = 0;
    m_nextStart = 0;
    m_readerOpen = false;
    try {
        // The list as it stands now; the paths are built here so that opening a file later on
        // costs no string work.
        m_paths.resize(seg.m_files.size());
        for (size_t i = 0; i < m_paths.size(); ++i)
            m_paths[i] = CSegment::ResolvePath(seg.m_files[i]);
        if (m_shuffle && m_fileCount > 0) {
            m_order.assign(static_cast<size_t>(m_fileCount), 0);
            Shuffle();
        }
    } catch (const std::bad_alloc&) {
        // Without the list no file can be selected: the first one due reports it.
        m_paths.clear();
        m_order.clear();
    }
    return true;
}

bool CSoundSuggestions::Terminate() noexcept {
    if (m_readerOpen) {
        m_reader.Close();
        m_readerOpen = false;
    }
    m_playing = false;
    return CSound::Terminate();
}

void CSoundSuggestions::Shuffle() noexcept {
    const int n = static_cast<int>(m_order.size());
    if (n == 0)
        return;
    const int previousLast = m_order[n - 1];
    for (int i = 0; i < n; ++i)
        m_order[i] = i;
    for (int k = 0; k < n / 2; ++k) {
        const int a = RandomBelow(n);
        const int b = RandomBelow(n);
        std::swap(m_order[a], m_order[b]);
    }
    // The first file of a new round is never the one that has just played.
    if (n > 1 && m_order[0] == previousLast)
        std::swap(m_order[0], m_order[1 + RandomBelow(n - 1)]);
}

uint64_t CSoundSuggestions::GapFrames(double seconds) const noexcept {
    return static_cast<uint64_t>(Frames(m_sampleRate * seconds));
}

CSoundSuggestions::Placement CSoundSuggestions::LocateInList(uint64_t d) noexcept {
    auto& seg = static_cast<CSegmentSuggestions&>(*m_segment);
    const uint64_t gap = GapFrames(seg.m_gap.m_value);
    const int count = std::min(m_fileCount, static_cast<int>(m_paths.size()));
    uint64_t at = 0;
    for (int i = 0; i < count; ++i) {
        const uint64_t length = Frames(SoundFileReader::GetFileSeconds(m_paths[i]) * m_sampleRate);
        if (length == 0) {
            // The search stops here; opening this file reports the problem.
            m_index = i;
            return Placement::InsideFile;
        }
        if (d < at + length) {
            m_index = i;
            m_seekOffset = static_cast<uint64_t>(d - at);
            m_remaining = length - m_seekOffset;
            m_remainingSet = true;
            m_nextStart = at + length + gap;
            return Placement::InsideFile;
        }
        if (d < at + length + gap) {
            m_index = i;
            m_nextStart = at + length + gap;
            return Placement::InsideGap;
        }
        at += length + gap;
    }
    return Placement::NotFound;
}

bool CSoundSuggestions::OpenNextFile(uint64_t d) noexcept {
    if (m_readerOpen) {
        m_reader.Close();
        m_readerOpen = false;
    }
    m_seekOffset = 0;
    m_playing = true;
    m_remainingSet = false;
    if (!m_shuffle && m_index == 0 && LocateInList(d) == Placement::InsideGap) {
        // The start fell into a pause: the following file comes at the pause's end.
        m_playing = false;
        return true;
    }

    int file = m_index;
    if (m_shuffle)
        file = m_index >= 0 && m_index < static_cast<int>(m_order.size()) ? m_order[m_index] : -1;
    if (file < 0 || file >= static_cast<int>(m_paths.size()))
        return Fail("Failed to select the next voice file in the list.");
    const std::string& path = m_paths[file];
    if (!m_reader.Open(path, m_sampleRate, false, true)) {
        std::snprintf(m_errorBuffer, sizeof(m_errorBuffer),
                      "Failed to open the voice file: \n\n%s: %s", path.c_str(),
                      m_reader.OpenProblem());
        return Fail(m_errorBuffer);
    }
    m_readerOpen = true;
    if (!m_remainingSet) {
        m_remaining = m_reader.TargetFrames();
        if (m_remaining == 0)
            return Fail("Failed to get the voice file size.");
    }
    if (m_seekOffset > 0)
        m_reader.SeekFrame(m_seekOffset);
    return true;
}

bool CSoundSuggestions::GenerateFrame(float& left, float& right) noexcept {
    left = right = 0.0f;
    if (m_fileCount == 0)
        return true;
    const uint64_t d = m_framesIntoSegment;
    if (!m_playing) {
        if (d < m_nextStart || m_index >= m_fileCount)
            return true;
        if (!OpenNextFile(d))
            return false;
        ++m_index;
        if (m_shuffle && m_index >= m_fileCount) {
            Shuffle();
            m_index = 0;
        }
        // A shuffled file that would be cut by the segment's end is left out, and with it the
        // rest of the list.
        if (m_shuffle && m_playing && m_remaining + d > m_segmentFrames) {
            m_playing = false;
            m_fileCount = 0;
        }
    }
    if (m_playing && m_index <= m_fileCount) {
        m_reader.ReadFrame(left, right);
        if (m_remaining > 0)
            --m_remaining;
        if (m_remaining == 0) {
            m_playing = false;
            double gap = static_cast<CSegmentSuggestions&>(*m_segment).m_gap.m_value;
            if (m_shuffle)
                gap = gap * (0.5 + RandomUnit());
            m_nextStart = d + GapFrames(gap);
        }
    }
    return true;
}
