#include "music/MusicPlayer.h"

#include "music/MidiSynth.h"
#include "music/Music.h"
#include "music/Performance.h"

MusicPlayer::MusicPlayer(std::unique_ptr<MidiSynth> synth)
    : m_synth(synth ? std::move(synth) : std::make_unique<MidiSynth>()) {}

MusicPlayer::~MusicPlayer() {
    Stop();
}

bool MusicPlayer::Init(CMusic& music, const InstrumentTable& instruments, uint32_t length,
                       uint32_t sampleRate, const std::string& soundfontPath) {
    Stop();
    m_instruments = &instruments;
    m_length = length;
    m_sampleRate = sampleRate;
    m_framesComposed = 0;
    if (!m_synth->Open(soundfontPath, static_cast<int>(sampleRate)))
        return false;
    music.m_params.m_instruments = &instruments;
    if (!StartPlayback(music, m_synth.get(), static_cast<int>(sampleRate))) {
        music.m_params.m_instruments = &SharedInstrumentTable();
        music.m_synth = nullptr;
        m_synth->Close();
        return false;
    }
    m_music = &music;
    m_synth->SetPositionSync(0, &MusicPlayer::OnSync, this);
    return true;
}

void MusicPlayer::OnSync(void* user) {
    auto* self = static_cast<MusicPlayer*>(user);
    if (self->m_framesComposed >= self->m_length)
        return;
    ComposerStep(*self->m_music);
    const uint64_t position = self->m_synth->Position();
    self->m_framesComposed += kComposerStepFrames;
    self->m_synth->SetPositionSync(position + kComposerStepFrames, &MusicPlayer::OnSync, self);
}

bool MusicPlayer::Render(float* frames, uint32_t count) noexcept {
    return m_synth->Render(frames, count);
}

bool MusicPlayer::Stop() {
    if (!m_music)
        return true;
    StopPlayback(*m_music);
    // The music outlives this player; it must not keep pointing at the player's table or synth.
    m_music->m_synth = nullptr;
    m_music->m_params.m_instruments = &SharedInstrumentTable();
    m_music = nullptr;
    m_synth->Close();
    return true;
}
