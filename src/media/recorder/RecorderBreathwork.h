#pragma once
// The breathwork cue recorder without its window: the eleven spoken breathing cues, the file of
// each in the user's own voice set, what the window shows for a cue, and recording one cue at
// a time (always as WAV). UI thread only; it drives a RecorderSession.

#include "audio/device/AudioOptions.h"

#include <chrono>
#include <functional>
#include <string>

class RecorderSession;

class RecorderBreathwork {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int kCueCount = 11;
    static constexpr int kBlinkMs = 500;
    /// Recommended cue lengths in seconds, in the order of the cue list.
    static constexpr double kRecommendedSeconds[kCueCount] = {
        0.649, 0.851, 0.867, 1.357, 1.823, 2.52, 1.546, 1.714, 2.697, 1.306, 2.582};

    explicit RecorderBreathwork(RecorderSession& session, Clock clock = {});

    /// Opening: starts the recording engine with a copy of `options` whose export format is
    /// WAV. On failure shows "Failed to initialze the recorder." and frees the device.
    bool Open(const AudioOptions& options);
    /// Closes a recording in progress and frees the device (the window closing).
    void Close();

    /// The cue text of list entry `cue` ("In", "Out", ...); empty outside the list.
    static std::string CueText(int cue);
    /// The cue's file in the "My Voice" set of the sound library; empty when the library folder
    /// is not set or `cue` is outside the list.
    static std::string CueFile(int cue);

    void SelectCue(int cue);
    int SelectedCue() const { return m_cue; }
    /// "My Voice:   1.2 seconds" when the cue's file exists, else empty.
    std::string MyVoiceText() const;
    /// "Recommended:   0.6 seconds".
    std::string RecommendedText() const;
    /// Re-reads the length of the cue's file (after a recording or an edit).
    void RefreshCue();

    /// The one Record/Stop button: starts recording the selected cue, or stops the recording.
    /// False when a recording could not be started.
    bool ToggleRecord();
    /// Stops a recording in progress (before the editor opens the cue file).
    void StopRecording();
    bool IsRecording() const { return m_recording; }
    /// "Record" or "Stop".
    const char* RecordButtonText() const { return m_recording ? "Stop" : "Record"; }
    /// The blinking status: "Recording" in the first half of every second of a recording,
    /// blank in the second half and when not recording.
    const char* StatusText() const;

private:
    std::chrono::steady_clock::time_point Now() const;

    RecorderSession& m_session;
    Clock m_clock;
    int m_cue = 0;
    bool m_open = false;
    bool m_recording = false;
    std::chrono::steady_clock::time_point m_startTick{};
    double m_myVoiceSeconds = 0.0;
    bool m_myVoiceExists = false;
};
