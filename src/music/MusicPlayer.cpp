/*
 * Runs a music's composer on the synthesizer's clock. Init checks that the soundfont holds every
 * instrument program and drum kit, starts playback and arms a position callback at frame 0. Each
 * callback runs one composer step and arms the next kComposerStepFrames later, until m_length
 * frames are composed. Stop, which Init and the destructor also call, ends playback and points the
 * music back at the shared table with no synth.
 */
#include "music/MusicPlayer.h"

#include "music/MidiSynth.h"
#include "music/Music.h"
#include "music/Performance.h"

// A null argument falls back to a plain MidiSynth, so m_synth is never null.
MusicPlayer::MusicPlayer(std::unique_ptr<MidiSynth> synth)
    : m_synth(synth ? std::move(synth) : std::make_unique<MidiSynth>()) {}

MusicPlayer::~MusicPlayer() {
    Stop();
}

bool MusicPlayer::Init(CMusic& music, const InstrumentTable& instruments, uint32_t length,
                       uint32_t sampleRate, const std::string& soundfontPath) {
    // Stopping first lets Init be called again while a music is playing.
    Stop();
    m_instruments = &instruments;
    m_length = length;
    m_sampleRate = sampleRate;
    m_framesComposed = 0;
    m_error.clear();
    if (!m_synth->Open(soundfontPath, static_cast<int>(sampleRate))) {
        m_error = m_synth->OpenError();
        return false;
    }
    // A font that loads but lacks a program the orchestra plays would leave those performers
    // silent without a word.
    std::string missing;
    for (const CMusicInstrument& instrument : instruments)
        if (!m_synth->HasPreset(0, instrument.m_id)) {
            missing = "bank 0 program " + std::to_string(instrument.m_id);
            break;
        }
    // Kits are checked only when every program was found, so the message names the first gap.
    for (int kit = 0; missing.empty() && kit < kDrumKitCount; ++kit)
        if (!m_synth->HasPreset(128, kit))
            missing = "drum kit " + std::to_string(kit) + " in bank 128";
    if (!missing.empty()) {
        m_synth->Close();
        m_error = SoundfontMessage(soundfontPath,
                                   "it lacks the presets the orchestra needs (" + missing + ")");
        return false;
    }
    music.m_params.m_instruments = &instruments;
    if (!StartPlayback(music, m_synth.get(), static_cast<int>(sampleRate))) {
        // m_music is not yet set, so Stop would skip this music; the links made above are undone
        // here instead.
        music.m_params.m_instruments = &SharedInstrumentTable();
        music.m_synth = nullptr;
        m_synth->Close();
        m_error = "Failed to start the music.";
        return false;
    }
    m_music = &music;
    m_synth->SetPositionSync(0, &MusicPlayer::OnSync, this);
    return true;
}

void MusicPlayer::OnSync(void* user) {
    auto* self = static_cast<MusicPlayer*>(user);
    // Once m_length frames are composed no new sync is armed, so composing stops while rendering
    // can go on.
    if (self->m_framesComposed >= self->m_length)
        return;
    ComposerStep(*self->m_music);
    // The next sync is set relative to this read; if it returns 480, the next step runs at frame
    // 720.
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
