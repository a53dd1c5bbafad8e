#include "music/MidiSynth.h"

#include "model/LibraryPaths.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kDrumBank = 128;
constexpr int kPanController = 10;
// Voices a synth can sound at once. Ninety performers in a calm texture keep about 100 voices
// busy (the program's soundfont plays a stereo sample pair as one voice, so most presets start
// one or two voices per note, and release tails overlap the next notes); beyond the limit
// FluidSynth steals released and quiet voices first.
constexpr int kPolyphony = 256;

// The synth runs inside the mixer thread, which must not write to the console: FluidSynth's
// messages (warnings about missing presets, a full voice pool, ...) are dropped. Failures still
// reach the caller through return values.
void SilenceFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

} // namespace

MidiSynth::MidiSynth() = default;

MidiSynth::~MidiSynth() {
    Close();
}

bool MidiSynth::Open(const std::string& soundfontPath, int sampleRate) {
    Close();
    SilenceFluidLog();
    m_openError.clear();
    // FluidSynth only says that loading failed; the file is looked at first so that the message
    // can say what is wrong with it.
    if (std::string problem = SoundfontFileProblem(soundfontPath); !problem.empty()) {
        m_openError = SoundfontMessage(soundfontPath, problem);
        return false;
    }
    m_settings = new_fluid_settings();
    if (!m_settings) {
        m_openError = "Failed to create the synthesizer.";
        return false;
    }
    fluid_settings_setint(m_settings, "synth.midi-channels", kChannels);
    fluid_settings_setnum(m_settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(m_settings, "synth.polyphony", kPolyphony);
    // One thread: the caller's. No worker threads, no API lock (one thread renders and sends).
    fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
    // All samples are loaded here: loading them on a program change would read the file from
    // the mixer thread. The program's soundfont holds only the presets it plays.
    fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 0);
    // The soundfont's own reverb gives the instruments their room; the chorus unit costs time
    // and muddies a dense texture, and the segment effects offer a chorus of their own.
    fluid_settings_setint(m_settings, "synth.reverb.active", 1);
    fluid_settings_setint(m_settings, "synth.chorus.active", 0);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth) {
        Close();
        m_openError = "Failed to create the synthesizer.";
        return false;
    }
    // Linear interpolation: the per-voice cost dominates a dense orchestra, and the default
    // fourth-order filter costs about a third more time for a difference that the soundfont's
    // closely spaced samples leave inaudible in soft, mostly sustained music.
    fluid_synth_set_interp_method(m_synth, -1, FLUID_INTERP_LINEAR);
    m_fontId = fluid_synth_sfload(m_synth, soundfontPath.c_str(), 0);
    if (m_fontId == FLUID_FAILED) {
        Close();
        m_openError = SoundfontMessage(soundfontPath, "the file is damaged");
        return false;
    }
    // FluidSynth makes channel 9 a drum channel by General MIDI custom; here every
    // channel is an orchestra performer until it is switched to drums.
    for (int ch = 0; ch < kChannels; ++ch) {
        fluid_synth_set_channel_type(m_synth, ch, CHANNEL_TYPE_MELODIC);
        fluid_synth_bank_select(m_synth, ch, 0);
        fluid_synth_program_change(m_synth, ch, 0);
    }
    m_position = 0;
    m_syncCount = 0;
    return true;
}

void MidiSynth::Close() {
    if (m_synth)
        delete_fluid_synth(m_synth); // also unloads the soundfont
    if (m_settings)
        delete_fluid_settings(m_settings);
    m_synth = nullptr;
    m_settings = nullptr;
    m_fontId = -1;
    m_syncCount = 0;
}

void MidiSynth::Event(int channel, int event, int param) noexcept {
    if (!m_synth || channel < 0 || channel >= kChannels)
        return;
    switch (event) {
    case kEventNote: {
        const int key = param & 0xFF;
        const int velocity = (param >> 8) & 0xFF;
        if (key > 127)
            return;
        if (velocity == 0)
            fluid_synth_noteoff(m_synth, channel, key);
        else
            fluid_synth_noteon(m_synth, channel, key, std::min(velocity, 127));
        break;
    }
    case kEventProgram:
        // On a drum channel FluidSynth takes the program from bank 128, the drum kits.
        if (param >= 0 && param <= 127)
            fluid_synth_program_change(m_synth, channel, param);
        break;
    case kEventDrums: {
        if (param != 0 && param != 1)
            return;
        int sfont = 0, bank = 0, program = 0;
        fluid_synth_get_program(m_synth, channel, &sfont, &bank, &program);
        fluid_synth_set_channel_type(m_synth, channel,
                                     param ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        fluid_synth_bank_select(m_synth, channel, param ? kDrumBank : 0);
        fluid_synth_program_change(m_synth, channel, program);
        break;
    }
    case kEventPan:
        fluid_synth_cc(m_synth, channel, kPanController, std::clamp(param, 0, 127));
        break;
    default:
        break;
    }
}

bool MidiSynth::Render(float* frames, uint32_t count) noexcept {
    if (!m_synth) {
        std::memset(frames, 0, sizeof(float) * 2 * count);
        return false;
    }
    const uint64_t end = m_position + count;
    float* out = frames;
    while (m_position < end) {
        FireDueSyncs();
        const uint64_t stop = std::min(end, NextSyncFrame());
        const auto n = static_cast<int>(stop - m_position);
        if (fluid_synth_write_float(m_synth, n, out, 0, 2, out, 1, 2) != FLUID_OK) {
            std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(end - m_position));
            m_position = end;
            return false;
        }
        out += 2 * static_cast<std::size_t>(n);
        m_position = stop;
    }
    return true;
}

void MidiSynth::SetPositionSync(uint64_t frame, SyncProc proc, void* user) noexcept {
    if (!proc || m_syncCount >= kMaxSyncs)
        return;
    m_syncs[static_cast<std::size_t>(m_syncCount++)] = {frame, proc, user};
}

uint64_t MidiSynth::Position() const noexcept {
    return m_position;
}

void MidiSynth::FireDueSyncs() noexcept {
    for (;;) {
        int due = -1;
        for (int i = 0; i < m_syncCount; ++i)
            if (m_syncs[i].frame <= m_position &&
                (due < 0 || m_syncs[i].frame < m_syncs[due].frame))
                due = i;
        if (due < 0)
            return;
        const Sync sync = m_syncs[static_cast<std::size_t>(due)];
        // Removed before the call: the procedure may set the next sync.
        m_syncs[static_cast<std::size_t>(due)] = m_syncs[static_cast<std::size_t>(--m_syncCount)];
        sync.proc(sync.user);
    }
}

uint64_t MidiSynth::NextSyncFrame() const noexcept {
    uint64_t next = std::numeric_limits<uint64_t>::max();
    for (int i = 0; i < m_syncCount; ++i)
        next = std::min(next, m_syncs[static_cast<std::size_t>(i)].frame);
    return next;
}

bool MidiSynth::HasPreset(int bank, int program) const {
    if (!m_synth)
        return false;
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(m_synth, m_fontId);
    return font && fluid_sfont_get_preset(font, bank, program) != nullptr;
}

int MidiSynth::ActiveVoices() const {
    return m_synth ? fluid_synth_get_active_voice_count(m_synth) : 0;
}

std::string SoundfontFileProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "the file is missing" : std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "it is a folder, not a file";
    // A FIFO or a device would block the reader or never end.
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    if (st.st_size == 0)
        return "the file is empty";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    // A soundfont is a RIFF file of form "sfbk"; the RIFF size covers everything after the
    // first eight bytes.
    unsigned char head[12] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    const int readErrno = errno;
    ::close(fd);
    if (got < 0)
        return std::strerror(readErrno);
    if (got < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0)
        return "the file is not a soundfont";
    const uint64_t riffSize = static_cast<uint64_t>(head[4]) | static_cast<uint64_t>(head[5]) << 8 |
                              static_cast<uint64_t>(head[6]) << 16 |
                              static_cast<uint64_t>(head[7]) << 24;
    if (static_cast<uint64_t>(st.st_size) < riffSize + 8)
        return "the file is cut short";
    return {};
}

std::string SoundfontMessage(const std::string& path, const std::string& problem) {
    return "Cannot use the soundfont " + path + ": " + problem + ".";
}

std::string VarnuSoundfontPath() {
    return InstallationFolder() + "Soundfonts/Varnu Studio.sf2";
}
