/*
 * Keeps the state of the breathwork cue recorder: the selected cue, whether its file in the user's
 * voice set exists and how long it is, and whether a recording is running. Open starts the session
 * with WAV output. ToggleRecord opens the cue's file through the session, and StopRecording closes
 * it and re-reads the cue so the texts follow. The optional clock drives the start tick and the
 * blinking status.
 */
#include "media/recorder/RecorderBreathwork.h"

#include "audio/io/ExportFormat.h"
#include "audio/sources/SoundBreathwork.h"
#include "audio/io/SoundFileReader.h"
#include "media/recorder/RecorderSession.h"
#include "model/MessageBox.h"

#include <cstdio>
#include <filesystem>

namespace {
// The voice-set number handed to CuePath for the "My Voice" files.
constexpr int kMyVoiceSet = 2;
} // namespace

RecorderBreathwork::RecorderBreathwork(RecorderSession& session, Clock clock)
    : m_session(session), m_clock(std::move(clock)) {}

std::chrono::steady_clock::time_point RecorderBreathwork::Now() const {
    // An injected clock, when set, replaces the steady clock for both the start tick and the
    // blink.
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

std::string RecorderBreathwork::CueText(int cue) {
    if (cue < 0 || cue >= kCueCount)
        return {};
    return CSoundBreathwork::kCueNames[cue];
}

std::string RecorderBreathwork::CueFile(int cue) {
    if (cue < 0 || cue >= kCueCount)
        return {};
    const std::string base = CSoundBreathwork::CuePath(kMyVoiceSet, cue);
    // An empty base stays empty instead of becoming a bare ".wav".
    return base.empty() ? std::string() : base + ".wav";
}

bool RecorderBreathwork::Open(const AudioOptions& options) {
    AudioOptions copy = options;
    // Only the copy is forced to WAV, so the caller's options keep their export format.
    copy.exportFormatType = kFormatWav;
    m_open = m_session.Start(copy);
    if (!m_open) {
        ShowMessage("Recorder", "Failed to initialze the recorder.",
                    "Please close the breathwork recorder, check the options in the top toolbar, "
                    "and check your recording device and settings.",
                    MessageIcon::Exclamation, MB_OK);
        m_session.StopDevice();
    }
    // RefreshCue runs on failure as well, so the cue texts are filled in even without a device.
    RefreshCue();
    return m_open;
}

void RecorderBreathwork::Close() {
    StopRecording();
    m_session.StopDevice();
    m_open = false;
}

void RecorderBreathwork::SelectCue(int cue) {
    if (cue < 0 || cue >= kCueCount)
        return;
    m_cue = cue;
    RefreshCue();
}

void RecorderBreathwork::RefreshCue() {
    const std::string file = CueFile(m_cue);
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; such a path just
    // counts as no file.
    m_myVoiceExists = !file.empty() && std::filesystem::is_regular_file(file, error);
    m_myVoiceSeconds = m_myVoiceExists ? SoundFileReader::GetFileSeconds(file) : 0.0;
}

std::string RecorderBreathwork::MyVoiceText() const {
    if (!m_myVoiceExists)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "My Voice:   %2.1f seconds", m_myVoiceSeconds);
    return text;
}

std::string RecorderBreathwork::RecommendedText() const {
    char text[64];
    // SelectCue keeps m_cue within 0..kCueCount-1, so this table index stays within its eleven
    // entries.
    std::snprintf(text, sizeof text, "Recommended:   %2.1f seconds", kRecommendedSeconds[m_cue]);
    return text;
}

bool RecorderBreathwork::ToggleRecord() {
    if (m_recording) {
        StopRecording();
        return true;
    }
    const std::string file = CueFile(m_cue);
    if (file.empty())
        return false;
    // A fresh library has no folder for the user's own cues yet.
    std::error_code error;
    // Errors are ignored here; if the folder could not be made, OpenFile fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    // The start tick is set before the file opens, so the blink begins with "Recording".
    m_startTick = Now();
    if (!m_session.OpenFile(file))
        return false; // the blinking never started
    m_recording = true;
    return true;
}

void RecorderBreathwork::StopRecording() {
    if (!m_recording)
        return;
    m_session.Close();
    m_recording = false;
    // The cue is re-read after closing so that MyVoiceText shows the new file's length.
    RefreshCue();
}

const char* RecorderBreathwork::StatusText() const {
    if (!m_recording)
        return "";
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Now() - m_startTick).count();
    // At 1200 ms, 1200 / 500 = 2 is even and "Recording" shows; at 1700 ms the result is 3, odd,
    // and the status is blank.
    return (ms / kBlinkMs) % 2 == 0 ? "Recording" : "";
}
