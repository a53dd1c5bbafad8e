/*
 * Cross-fades between two looping items, current and next, in a file order that is either linear
 * or reshuffled once per round. Begin resolves the paths, builds the order and opens the current
 * item. NextFrame opens the next item at m_transitionStart, blends it in until m_transitionEnd,
 * and on the frame after that calls Switch. Switch swaps the items and moves both points ahead by
 * m_changeFrames.
 */
#include "audio/sources/PlaylistPlayer.h"

#include "model/Random.h"

#include <cstdio>
#include <new>
#include <utility>

PlaylistPlayer::PlaylistPlayer() : m_current(&m_items[0]), m_next(&m_items[1]) {}

void PlaylistPlayer::Setup(const std::vector<CFileEntry>* files, bool shuffle, int changeSeconds,
                           uint64_t sampleRate, uint64_t transitionFrames,
                           uint64_t position) noexcept {
    m_files = files;
    m_shuffle = shuffle;
    m_itemKind = 0;
    m_changeSeconds = changeSeconds;
    m_sampleRate = sampleRate;
    m_transitionFrames = transitionFrames;
    m_position = position;
    m_errorText = "";
}

void PlaylistPlayer::Reorder() noexcept {
    const int n = FileCount();
    // The last file of the previous order is remembered so the new round does not begin with it.
    const int last = m_orderFilled ? m_order[n - 1] : -1;
    for (int i = 0; i < n; ++i)
        m_order[i] = i;
    // When Reorder is called from Switch the position is usually nonzero, so the new round starts
    // at index 0.
    m_orderIndex = m_position == 0 ? 1 : 0;
    if (m_shuffle) {
        for (int k = 0; k < n / 2; ++k) {
            const int a = RandomBelow(n);
            const int b = RandomBelow(n);
            std::swap(m_order[a], m_order[b]);
        }
        // A file never plays twice in a row across a reshuffle.
        if (n > 1 && m_order[0] == last)
            std::swap(m_order[0], m_order[1 + RandomBelow(n - 1)]);
    }
    // After the first fill, a later call can read the previous round's last entry.
    m_orderFilled = true;
}

bool PlaylistPlayer::FailOpen(const CPlItem& item) noexcept {
    std::snprintf(m_errorBuffer, sizeof(m_errorBuffer),
                  "Failed to open the playlist file: \n\n%s: %s", item.Path().c_str(),
                  item.OpenProblem());
    m_errorText = m_errorBuffer;
    return false;
}

bool PlaylistPlayer::Begin() noexcept {
    End();
    m_errorText = "";
    if (!m_files || m_files->empty()) {
        m_paths.clear();
        return true;
    }
    try {
        m_paths.resize(m_files->size());
        for (size_t i = 0; i < m_paths.size(); ++i)
            m_paths[i] = CSegment::ResolvePath((*m_files)[i]);
        m_order.resize(m_paths.size());
    } catch (const std::bad_alloc&) {
        m_paths.clear();
        m_errorText = "Failed to allocate playlist indices.";
        return false;
    }
    m_orderFilled = false;
    Reorder();
    // current and next take order[0] and order[1] now, so the first switch goes on with
    // order[2] (or a new round) wherever in the segment playback began.
    m_orderIndex = 1;

    const int n = FileCount();
    // Example: 44100 Hz and 60 seconds give 2,646,000 frames between switches.
    m_changeFrames = m_sampleRate * static_cast<uint64_t>(m_changeSeconds);
    m_current = &m_items[0];
    m_next = &m_items[1];
    m_current->m_path = &m_paths[m_order[0]];
    // With a single file, next shares the current path; NextFrame never uses next when fewer than
    // two files exist.
    m_next->m_path = &m_paths[m_order[n > 1 ? 1 : 0]];
    for (CPlItem* item : {m_current, m_next}) {
        item->m_changeSeconds = m_changeSeconds;
        item->m_sampleRate = m_sampleRate;
        item->m_transitionFrames = m_transitionFrames;
        item->m_position = m_position;
    }
    // The first transition begins one change interval after the segment's start position.
    m_current->m_switchPosition = m_position + m_changeFrames;
    if (!m_current->Open())
        return FailOpen(*m_current);

    m_started = true;
    m_transitionStart = m_position + m_changeFrames;
    m_transitionEnd = m_transitionStart + m_transitionFrames;
    return true;
}

bool PlaylistPlayer::Switch() noexcept {
    m_current->Close();
    std::swap(m_current, m_next); // the faded-in file plays on
    // Once every index of the order has been used, a new round is built.
    if (++m_orderIndex >= FileCount())
        Reorder();
    m_next->m_path = &m_paths[m_order[m_orderIndex]];
    if (!m_next->Open()) {
        // This failure has no text of its own, so ErrorText returns empty.
        m_errorText = "";
        return false;
    }
    m_transitionStart = m_transitionStart + m_changeFrames;
    m_transitionEnd = m_transitionStart + m_transitionFrames;
    return true;
}

bool PlaylistPlayer::NextFrame(float& left, float& right) noexcept {
    left = right = 0.0f;
    if (!m_started || m_paths.empty())
        return true;
    const bool several = FileCount() >= 2;
    // Switching happens on the first frame past the fade, when next has reached full weight.
    if (several && m_position > m_transitionEnd && !Switch())
        return false;
    m_current->ReadFrame(left, right);
    // Open closes the item first, so the next file restarts from its first frame exactly when the
    // fade begins.
    if (several && m_position == m_transitionStart && !m_next->Open())
        return FailOpen(*m_next);
    if (several && m_position >= m_transitionStart) {
        float nl = 0.0f, nr = 0.0f;
        m_next->ReadFrame(nl, nr);
        // The weight rises from 0 at the transition start to 1 at its end: with 441,000 transition
        // frames, a position 220,500 frames in mixes both files equally.
        const float c = static_cast<float>(m_position - m_transitionStart) /
                        static_cast<float>(m_transitionFrames);
        left = left * (1.0f - c) + nl * c;
        right = right * (1.0f - c) + nr * c;
    }
    // The position counts every frame delivered while started, which keeps the switch and
    // transition points aligned with the segment.
    ++m_position;
    return true;
}

bool PlaylistPlayer::End() noexcept {
    if (!m_started)
        return true;
    m_started = false;
    m_items[0].Close();
    m_items[1].Close();
    return true;
}
