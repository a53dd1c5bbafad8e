/*
 * Closes whatever the player holds, then opens and starts the given file; Stop only closes.
 */
#include "media/export/ExportEndPlayer.h"

bool ExportEndPlayer::Play(const std::string& path) {
    m_player.Close();
    if (!m_player.Open(path))
        return false;
    m_player.Play();
    return true;
}

void ExportEndPlayer::Stop() {
    m_player.Close();
}
