/*
 * Opens a spoken cue from the first readable file among its candidate paths and keeps the reader's
 * length in session frames.
 */
#include "audio/sources/CuePlayer.h"

void CuePlayer::Candidates(const std::string& base, std::string (&candidates)[kExtensionCount]) {
    for (int e = 0; e < kExtensionCount; ++e)
        candidates[e] = base.empty() ? std::string() : base + kExtensions[e];
}

bool CuePlayer::Open(const std::string (&candidates)[kExtensionCount], unsigned sampleRate) {
    // Closing first means a failed Open leaves the cue closed, with a length of 0.
    Close();
    for (const std::string& path : candidates) {
        // Cues never loop, so reading ends after the file's last frame.
        if (m_reader.Open(path, sampleRate, false, true)) {
            m_open = true;
            m_lengthFrames = m_reader.TargetFrames();
            return true;
        }
    }
    return false;
}

void CuePlayer::Close() {
    if (m_open)
        m_reader.Close();
    m_open = false;
    m_lengthFrames = 0;
}
