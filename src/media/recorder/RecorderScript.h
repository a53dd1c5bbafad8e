#pragma once
// The script recorder without its window: records into a new sound file while the script of
// the selected voice segment scrolls like a teleprompter, optionally with the session playing
// along. It keeps the recorder's state, the scroll and recording clocks, the highlighted part
// of the script, the output path, and tells its host what the window has to do (session
// playback, end dialog, closing). UI thread only; it drives a RecorderSession.

#include "audio/device/AudioOptions.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class RecorderSession;

/// What the script recorder asks of its window and of the main window.
class IRecorderScriptHost {
public:
    virtual ~IRecorderScriptHost() = default;
    /// Session playback (only called while "Session" is on).
    virtual void PlaySession() {}
    virtual void PauseSession() {}
    virtual void ResumeSession() {}
    virtual void StopSession() {}
    /// The end-of-recording dialog for the file `name` in `folder`.
    virtual void ShowEndDialog(const std::string& folder, const std::string& name) {}
    /// The recorder window closes with `result` (1 done, 2 failed).
    virtual void CloseRecorder(int result) {}
};

/// How the script recorder is opened.
struct RecorderScriptSetup {
    std::string script;                // a copy of the selected segment's text (may be empty)
    std::string* scriptLink = nullptr; // where the text is written back on Stop; may be null
    std::string fixedPath;             // records to this file when not empty
    bool noEndDialog = false;          // the sound editor's recording: no end dialog
    std::string sessionName;           // first part of the file name
    std::string recordingFolder;       // the "FolderRecording" setting
};

class RecorderScript {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int kSpeedCount = 8;
    static constexpr int kFontCount = 5;
    static constexpr int kDefaultFont = 2;
    static constexpr int kTimerMs = 50;
    static constexpr int kHighlightLength = 32;
    static constexpr const char* kSpeedTexts[kSpeedCount] = {
        "No Auto Scrolling",  "Slowest Scrolling", "Slower Scrolling", "Slow Scrolling",
        "Moderate Scrolling", "Fast Scrolling",    "Faster Scrolling", "Fastest Scrolling"};
    static constexpr const char* kFontTexts[kFontCount] = {"Smallest Font Size", "Small Font Size",
                                                           "Medium Font Size", "Large Font Size",
                                                           "Largest Font Size"};
    static constexpr int kFontPoints[kFontCount] = {12, 14, 16, 18, 20};
    static constexpr const char* kCaption = "Script Recorder";
    static constexpr const char* kHelpTopic = "TheSoundRecorder";
    static constexpr const char* kEndCaption = "End of Recording";
    static constexpr const char* kNothingRecorded = "Nothing was recorded.";
    static constexpr const char* kNothingRecordedText =
        "The recording was stopped before any sound was written, so no file was kept.";

    /// `clock` defaults to the steady clock (tests pass their own).
    RecorderScript(RecorderSession& session, IRecorderScriptHost& host, RecorderScriptSetup setup,
                   Clock clock = {});

    /// Opening: starts the recording engine with `options`. On failure the host closes the
    /// recorder with 2 and the result is false.
    bool Open(const AudioOptions& options);
    /// Record, after the countdown ended without being cancelled: resumes a paused recording,
    /// or starts one (opens the output file; on failure the recorder closes with 2).
    void Record();
    /// Pauses a recording (and the session playback when "Session" is on).
    void Pause();
    /// Ends: closes the file, stops the device, writes the script back, shows the end dialog
    /// (when a file was recorded and the flag allows it) and closes the recorder with 1.
    void Stop();
    /// The 50 ms timer: advances the clocks, moves the highlight, stops by itself when the
    /// script has scrolled to its end, and reports a failed write (then stops).
    void OnTimer();

    void SetSpeedIndex(int index);
    void SetFontIndex(int index);
    /// "Session": whether session playback follows Record, Pause and Stop.
    void SetSessionOn(bool on) { m_sessionOn = on; }
    /// "Voice": whether the incoming sound is heard.
    void SetVoiceOn(bool on);
    /// "Pause scrolling" / "Resume scrolling".
    void ToggleScrollingPaused() { m_scrollingPaused = !m_scrollingPaused; }
    /// The script as edited (or pasted) in the window.
    void SetScript(const std::string& text) { m_script = text; }

    int SpeedIndex() const { return m_speedIndex; }
    int FontIndex() const { return m_fontIndex; }
    bool IsSessionOn() const { return m_sessionOn; }
    bool IsVoiceOn() const { return m_voiceOn; }
    bool IsRecording() const { return m_recording; }
    bool IsPaused() const { return m_paused; }
    bool IsScrollingPaused() const { return m_scrollingPaused; }
    bool IsClosed() const { return m_closed; }
    const std::string& Script() const { return m_script; }
    double TotalScrollTime() const { return m_totalScrollTime; }
    /// Seconds scrolled and recorded so far.
    double ScrollTime() const { return Seconds(m_scrollTime); }
    double RecordingTime() const { return Seconds(m_recordingTime); }
    /// The highlighted script range in UTF-16 units, [start, end]; false when nothing is.
    bool Highlight(int& start, int& end) const;
    /// "Ready", "Paused" or "Recording".
    const char* StatusText() const;
    /// The recording time as "hh:mm:ss".
    std::string ElapsedText() const;
    /// The button text of the scrolling toggle.
    const char* ScrollingButtonText() const;
    /// Folder and name of the file being (or last) recorded; empty before Record.
    const std::string& OutputFolder() const { return m_outputFolder; }
    const std::string& OutputName() const { return m_outputName; }

    /// Characters per second of a speed index: 0 for 0, 4..16 for 1..7, 8.5 outside 0..7.
    static double CharactersPerSecond(int speedIndex);
    /// The font size in points of a font index (the medium size outside 0..4), times `scale`.
    static double FontPoints(int fontIndex, double scale = 1.0);
    /// The script length in characters as the window counts them (UTF-16 units).
    static int ScriptLength(const std::string& utf8);
    /// The name of a new recording: "<session> - recording yyyy-mm-dd hh-mm-ss.<ext>" with "mp3"
    /// for format 1, "ogg" for 2, else "wav".
    static std::string OutputFileName(const std::string& sessionName, int exportFormat,
                                      const std::tm& local);

private:
    /// After a write failure: ends the recording, keeps the window open.
    void EndRecordingAfterFailure();
    static double Seconds(std::chrono::nanoseconds t) { return t.count() / 1e9; }
    void UpdateScroll();
    void ResetClocks();
    std::chrono::steady_clock::time_point Now() const;

    RecorderSession& m_session;
    IRecorderScriptHost& m_host;
    std::string m_script;
    std::string* m_scriptLink;
    std::string m_fixedPath;
    bool m_noEndDialog;
    std::string m_sessionName;
    std::string m_recordingFolder;
    Clock m_clock;

    int m_speedIndex = 0;
    int m_fontIndex = kDefaultFont;
    bool m_sessionOn = false;
    bool m_voiceOn = false;
    bool m_recording = false;
    bool m_paused = false;
    bool m_scrollingPaused = false;
    bool m_fileOpened = false;
    bool m_closed = false;
    /// A write failure stopped the capture; the next Record starts it again.
    bool m_restartCapture = false;
    double m_totalScrollTime = 0.0;
    // Summed as clock ticks, so that many 50 ms steps add up to whole seconds exactly.
    std::chrono::nanoseconds m_scrollTime{0};
    std::chrono::nanoseconds m_recordingTime{0};
    std::chrono::steady_clock::time_point m_lastTick{};
    int m_highlightStart = -1;
    int m_highlightEnd = -1;
    std::string m_outputFolder;
    std::string m_outputName;
};
