/*
 * Runs the script recorder without its window. Open starts the capture session. Record opens the
 * output file and starts the host's session playback; Pause and a later Record pause and resume
 * both. Stop closes the file, frees the device and hands the file to the end dialog. OnTimer adds
 * the time since the last tick to the recording and scroll clocks, moves the highlight through the
 * script, polls the session for write failures, and stops once the scrolling reaches the end of
 * the script. After a write failure, the next Record restarts the capture.
 */
#include "media/recorder/RecorderScript.h"

#include "audio/io/ExportFormat.h"
#include "media/recorder/RecorderSession.h"
#include "model/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
// Characters per second for each speed index; index 0 means no scrolling.
constexpr double kSpeeds[RecorderScript::kSpeedCount] = {0, 4, 6, 8, 10, 12, 14, 16};
} // namespace

RecorderScript::RecorderScript(RecorderSession& session, IRecorderScriptHost& host,
                               RecorderScriptSetup setup, Clock clock)
    : m_session(session), m_host(host), m_script(std::move(setup.script)),
      m_scriptLink(setup.scriptLink), m_fixedPath(std::move(setup.fixedPath)),
      m_noEndDialog(setup.noEndDialog), m_sessionName(std::move(setup.sessionName)),
      m_recordingFolder(std::move(setup.recordingFolder)), m_clock(std::move(clock)) {
    // Starting the tick here means the first OnTimer measures from construction, until ResetClocks
    // moves it.
    m_lastTick = Now();
}

std::chrono::steady_clock::time_point RecorderScript::Now() const {
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

double RecorderScript::CharactersPerSecond(int speedIndex) {
    if (speedIndex == 0)
        return 0.0;
    // Any index outside 0..7 gets 8.5 characters per second.
    if (speedIndex < 1 || speedIndex > 7)
        return 8.5;
    return kSpeeds[speedIndex];
}

double RecorderScript::FontPoints(int fontIndex, double scale) {
    if (fontIndex < 0 || fontIndex >= kFontCount)
        fontIndex = kDefaultFont;
    return kFontPoints[fontIndex] * scale;
}

int RecorderScript::ScriptLength(const std::string& utf8) {
    int units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80)
            continue;               // continuation byte
        // For "aé😀" (bytes 1, 2 and 4) the continuation bytes are skipped, and the lead bytes
        // count 1, 1 and 2, which gives 4.
        units += c >= 0xF0 ? 2 : 1; // characters beyond the BMP take a surrogate pair
    }
    return units;
}

std::string RecorderScript::OutputFileName(const std::string& sessionName, int exportFormat,
                                           const std::tm& local) {
    const char* extension = exportFormat == kFormatMp3    ? "mp3"
                            : exportFormat == kFormatOgg  ? "ogg"
                            : exportFormat == kFormatFlac ? "flac"
                                                          : "wav";
    char name[96];
    // tm_year + 1900 and tm_mon + 1 turn the tm fields into the calendar year and a month of
    // 1..12. The buffer holds only this suffix, so the session name in front is never cut short.
    std::snprintf(name, sizeof name, " - %s %02d-%02d-%02d %02d-%02d-%02d.%s", "recording",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, extension);
    // Session "Morning" with MP3 gives "Morning - recording YYYY-MM-DD HH-MM-SS.mp3".
    return sessionName + name;
}

bool RecorderScript::Open(const AudioOptions& options) {
    // Each Open starts from no scrolling, the default font and no highlight.
    m_speedIndex = 0;
    m_fontIndex = kDefaultFont;
    m_scrollTime = {};
    m_highlightStart = m_highlightEnd = -1;
    if (!m_session.Start(options)) {
        m_closed = true;
        // A failed start closes the recorder with code 2, unlike the 1 used after Stop.
        m_host.CloseRecorder(2);
        return false;
    }
    return true;
}

void RecorderScript::ResetClocks() {
    m_lastTick = Now();
}

void RecorderScript::Record() {
    if (m_closed)
        return;
    if (m_recording) {
        // While a recording runs, Record only resumes it from a pause and never opens a second
        // file.
        if (m_paused) {
            if (m_sessionOn)
                m_host.ResumeSession();
            m_paused = false;
            m_session.Resume();
        }
        return;
    }
    // A write failure ended the last recording and stopped the capture: start it again.
    if (m_restartCapture) {
        // The capture restarts with the options it last used, and the voice switch is applied
        // again to the new capture.
        if (!m_session.Start(m_session.Options())) {
            m_closed = true;
            m_host.CloseRecorder(2);
            return;
        }
        m_session.SetMonitor(m_voiceOn);
        m_restartCapture = false;
    }
    m_recording = true;
    m_paused = false;
    m_scrollingPaused = false;
    const double speed = CharactersPerSecond(m_speedIndex);
    // A script of 170 units at speed index 3 (8 characters per second) scrolls for 170 / 8 = 21.25
    // s.
    m_totalScrollTime = speed > 0 ? ScriptLength(m_script) / speed : 0.0;
    m_scrollTime = {};
    m_recordingTime = {};

    std::string path;
    if (!m_fixedPath.empty()) {
        path = m_fixedPath;
        // A fixed path is split at its last '/'; a path without one has an empty folder and is all
        // name.
        const std::size_t slash = path.find_last_of('/');
        m_outputFolder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        m_outputName = slash == std::string::npos ? path : path.substr(slash + 1);
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        m_outputFolder = m_recordingFolder;
        // Trailing slashes are trimmed before "/" and the name are appended, but a lone "/" is
        // kept.
        while (m_outputFolder.size() > 1 && m_outputFolder.back() == '/')
            m_outputFolder.pop_back();
        m_outputName = OutputFileName(m_sessionName, m_session.Options().exportFormatType, local);
        path = m_outputFolder + "/" + m_outputName;
    }
    if (!m_session.OpenFile(path)) {
        // The writer has said why; the recorder stays open so that the user can try again.
        m_recording = false;
        return;
    }
    m_fileOpened = true;
    if (m_sessionOn)
        m_host.PlaySession();
    // Resetting the tick keeps the time spent opening the file out of the first elapsed interval.
    ResetClocks();
}

void RecorderScript::Pause() {
    if (!m_recording || m_paused || m_closed)
        return;
    if (m_sessionOn)
        m_host.PauseSession();
    m_paused = true;
    // The host's session is paused before the capture, the reverse of the order in Record's
    // resume.
    m_session.Pause();
}

void RecorderScript::Stop() {
    if (m_closed)
        return;
    // Setting m_closed first turns any later Stop, Record, Pause or OnTimer call into a no-op.
    m_closed = true;
    m_recording = false;
    m_paused = false;
    m_scrollTime = {};
    m_totalScrollTime = 0.0;
    m_highlightStart = m_highlightEnd = -1;
    // The frame count is read before Close, while the session still holds it.
    const std::uint64_t frames = m_session.FramesWritten();
    const bool saved = m_session.Close();
    if (m_sessionOn)
        m_host.StopSession();
    m_session.StopDevice();
    if (m_scriptLink)
        *m_scriptLink = m_script;
    // Only a recording that made a file has anything to offer in the end dialog; one that
    // holds no sound at all is removed, and the user is told so instead.
    if (m_fileOpened && saved && !m_noEndDialog) {
        if (frames == 0) {
            // A recording with zero frames is removed from disk instead of being offered in the
            // end dialog.
            std::remove((m_outputFolder + "/" + m_outputName).c_str());
            ShowMessage(kEndCaption, kNothingRecorded, kNothingRecordedText,
                        MessageIcon::Information, MB_OK);
        } else {
            m_host.ShowEndDialog(m_outputFolder, m_outputName);
        }
    }
    // Code 1 closes the window in every case, whether or not a file was saved.
    m_host.CloseRecorder(1);
}

void RecorderScript::EndRecordingAfterFailure() {
    // The session has shown the writer's message and the capture has stopped. What was
    // written stays in its file; the window stays open for another try.
    m_recording = false;
    m_paused = false;
    m_scrollTime = {};
    m_totalScrollTime = 0.0;
    m_highlightStart = m_highlightEnd = -1;
    // The result of Close is not needed here; m_fileOpened false keeps a later Stop from offering
    // this file in the end dialog.
    m_session.Close();
    if (m_sessionOn)
        m_host.StopSession();
    m_fileOpened = false;
    // The flag makes the next Record start the capture again before it opens a new file.
    m_restartCapture = true;
}

void RecorderScript::SetSpeedIndex(int index) {
    m_speedIndex = index;
    // A recording started without scrolling has no scroll length yet; it gets one now rather
    // than counting as scrolled to its end.
    if (m_recording && m_totalScrollTime <= 0.0) {
        const double speed = CharactersPerSecond(index);
        m_totalScrollTime = speed > 0 ? ScriptLength(m_script) / speed : 0.0;
        m_scrollTime = {};
    }
}

void RecorderScript::SetFontIndex(int index) {
    // The stored index is always within 0..kFontCount-1.
    m_fontIndex = index >= 0 && index < kFontCount ? index : kDefaultFont;
}

void RecorderScript::SetVoiceOn(bool on) {
    m_voiceOn = on;
    // The switch is kept in m_voiceOn so that a restarted capture gets the same monitor state.
    m_session.SetMonitor(on);
}

void RecorderScript::OnTimer() {
    if (m_closed)
        return;
    const auto now = Now();
    // Each tick adds only the time since the previous tick, so a paused recording keeps its clocks
    // where they stood.
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_lastTick);
    m_lastTick = now;
    // Scrolling needs both a nonzero speed and a scroll length; paused scrolling still counts as
    // scrolling for the end check.
    const bool scrolling = m_speedIndex != 0 && m_totalScrollTime > 0.0;
    if (m_recording && !m_paused) {
        m_recordingTime += elapsed;
        if (scrolling && !m_scrollingPaused)
            m_scrollTime += elapsed;
    }
    UpdateScroll();
    // A failed poll ends the recording before the end-of-scroll check, so Stop is not reached in
    // that tick.
    if (m_recording && !m_session.Poll()) {
        EndRecordingAfterFailure();
        return;
    }
    if (m_recording && scrolling && ScrollTime() >= m_totalScrollTime)
        Stop();
}

void RecorderScript::UpdateScroll() {
    const int length = ScriptLength(m_script);
    // A length of 100 at 5 s of 10 s gives 0.5 and start 50; the end is start plus the highlight
    // span, capped at 99.
    double fraction = m_totalScrollTime > 0.0 ? ScrollTime() / m_totalScrollTime : 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int start = static_cast<int>(std::floor(fraction * length));
    // When the fraction reaches 1, or the script is empty, start is at or past the end and no
    // highlight is shown.
    if (start >= length) {
        m_highlightStart = m_highlightEnd = -1;
        return;
    }
    m_highlightStart = start;
    m_highlightEnd =
        std::min(start + static_cast<int>(std::floor(0.7 * kHighlightLength)), length - 1);
}

bool RecorderScript::Highlight(int& start, int& end) const {
    start = m_highlightStart;
    end = m_highlightEnd;
    // A start of -1 marks "no highlight", and the caller then gets false.
    return m_highlightStart >= 0;
}

const char* RecorderScript::StatusText() const {
    if (!m_recording)
        return "Ready";
    return m_paused ? "Paused" : "Recording";
}

std::string RecorderScript::ElapsedText() const {
    const auto seconds = static_cast<long>(RecordingTime());
    char text[32];
    // A recording time of 3725 s shows as 01:02:05; hours are not wrapped at 24.
    std::snprintf(text, sizeof text, "%2.2ld:%2.2ld:%2.2ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

const char* RecorderScript::ScrollingButtonText() const {
    return m_scrollingPaused ? "Resume scrolling" : "Pause scrolling";
}
