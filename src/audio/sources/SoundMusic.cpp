#include "audio/sources/SoundMusic.h"

#include "model/SegmentKind.h"
#include "model/SegmentMusic.h"
#include "music/MidiSynth.h"
#include "music/MusicPlayer.h"

#include <new>

namespace {

struct LiveProperties {
    CSmartProperty* all[7];
};

LiveProperties Live(CSegmentMusic& s) {
    return {{&s.m_harmony, &s.m_melody, &s.m_percussions, &s.m_drums, &s.m_ambience,
             &s.m_performers, &s.m_tempo}};
}

} // namespace

CSoundMusic::CSoundMusic(std::unique_ptr<MidiSynth> synth)
    : m_player(std::make_unique<MusicPlayer>(std::move(synth))) {}

CSoundMusic::~CSoundMusic() {
    Terminate();
}

bool CSoundMusic::Start() noexcept {
    if (!CSound::Start())
        return false;
    // Only a music segment has music to play; anything else placed on a music track is silent.
    m_silent = m_segment->m_kind != static_cast<int32_t>(SegmentKind::Music);
    if (m_silent)
        return true;
    auto& segment = static_cast<CSegmentMusic&>(*m_segment);
    for (CSmartProperty* p : Live(segment).all)
        p->StartAutoGraph(m_sampleRate);
    try {
        // The program-wide table never changes or goes away, so a music copied while it plays
        // never keeps a link to a table that is gone.
        const InstrumentTable& instruments = SharedInstrumentTable();
        if (instruments.empty())
            return Fail("The instrument table is empty.");
        if (!m_player->Init(segment.m_music, instruments, m_segmentFrames, m_sampleRate,
                            VarnuSoundfontPath())) {
            // Starting a music segment reads a soundfont of many megabytes: one more string
            // here costs nothing against that.
            m_message = m_player->Error();
            return Fail(m_message.c_str());
        }
    } catch (const std::bad_alloc&) {
        return Fail("Not enough memory to play the music.");
    }
    m_playing = true;
    PushLiveValues();
    m_bufferIndex = kBlockFrames;
    return true;
}

bool CSoundMusic::Terminate() noexcept {
    if (!m_effectsActive)
        return true;
    if (m_playing) {
        if (!m_player->Stop())
            return false;
        m_playing = false;
    }
    return CSound::Terminate();
}

void CSoundMusic::PushLiveValues() noexcept {
    auto& segment = static_cast<CSegmentMusic&>(*m_segment);
    CMusicParams& params = segment.m_music.m_params;
    const double t =
        m_segmentFrames ? static_cast<double>(m_framesIntoSegment) / m_segmentFrames : 0.0;
    params.m_harmony = segment.m_harmony.ValueAt(t) / 100.0;
    params.m_melody = segment.m_melody.ValueAt(t) / 100.0;
    params.m_percussions = segment.m_percussions.ValueAt(t) / 100.0;
    params.m_drums = segment.m_drums.ValueAt(t) / 100.0;
    params.m_ambience = segment.m_ambience.ValueAt(t) / 100.0;
    params.m_performers = segment.m_performers.ValueAt(t) / 127.0;
    params.m_tempo = segment.m_tempo.ValueAt(t);
}

bool CSoundMusic::GenerateFrame(float& left, float& right) noexcept {
    if (m_silent) {
        left = right = 0.0f;
        return true;
    }
    auto& segment = static_cast<CSegmentMusic&>(*m_segment);
    // Evaluated for their auto-graphs, which step once per evaluation.
    const double t = m_segmentFrames > 1
                         ? static_cast<double>(m_framesIntoSegment) / (m_segmentFrames - 1)
                         : 0.0;
    for (CSmartProperty* p : Live(segment).all)
        p->ValueAt(t);
    if (m_bufferIndex > kBlockFrames - 1) {
        PushLiveValues();
        if (!m_player->Render(m_buffer.data(), kBlockFrames))
            return false;
        m_bufferIndex = 0;
    }
    left = m_buffer[2 * m_bufferIndex];
    right = m_buffer[2 * m_bufferIndex + 1];
    ++m_bufferIndex;
    return true;
}
