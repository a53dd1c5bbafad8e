#pragma once
// Sound source of breathwork segments: repeating breathing cycles of four phases (in, hold,
// out, hold) in the proportions of the chosen pattern, a spoken cue at the start of every
// phase, a breathing noise that swells and fades with the in- and out-breaths, and a heartbeat
// underneath at the segment's rate. Constructed on the UI thread when the mixer starts; Start,
// GenerateFrame and Terminate run on the mixer thread.

#include "audio/sources/CuePlayer.h"
#include "audio/sources/Sound.h"
#include "audio/io/SoundFileReader.h"

#include <cstdint>
#include <string>

class CSegmentBreathwork;

class CSoundBreathwork : public CSound {
public:
    static constexpr int kCueCount = 11;
    static constexpr int kVoiceSets = 3;
    static constexpr int kPatterns = 10;

    /// The cues' file names without extension, by cue index ("In" .. "Hold your breath and
    /// relax"); 0..2 are the short cues.
    static const char* const kCueNames[kCueCount];
    /// The folders of the voice sets under "Suggestions/", by the segment's voice choice.
    static const char* const kVoiceFolders[kVoiceSets];
    /// in : hold : out : hold of each breathing pattern.
    static const int kProportions[kPatterns][4];

    /// Builds every file path from the sound library and installation folders (UI thread).
    CSoundBreathwork();
    ~CSoundBreathwork() override { Terminate(); }

    bool Start() noexcept override;
    bool Terminate() noexcept override;
    bool GenerateFrame(float& left, float& right) noexcept override;

    /// Sound library folder + "Suggestions/" + voice folder + "/Breathwork/" + cue name, without
    /// extension; empty while the sound library folder is unknown.
    static std::string CuePath(int voiceSet, int cue);
    /// Installation folder + "Internals/Heartbeat/Heartbeat" + number + ".wav".
    static std::string HeartbeatPath(int number);

    /// No further whole cycle fits the segment: only the heartbeat sounds from here on.
    bool Finished() const { return m_finished; }

private:
    CSegmentBreathwork& Segment() const;
    void BeginCycle(double tB) noexcept;
    void ChooseCue() noexcept;
    void HeartbeatFrame(double& left, double& right) noexcept;
    /// Position of the current frame for the heartbeat and voice properties: framesIntoSegment
    /// / (segmentFrames - 1).
    double EndPosition() const noexcept {
        return m_segmentFrames > 1
                   ? static_cast<double>(m_framesIntoSegment) / (m_segmentFrames - 1)
                   : 0.0;
    }
    void CloseAll();

    // The square root of the breathing level, for the level it was taken of (0.0).
    uint64_t m_breathingOf = 0;
    double m_breathingRoot = 0.0;

    std::string m_cuePaths[kVoiceSets][kCueCount][CuePlayer::kExtensionCount];
    std::string m_brownPath;
    std::string m_pinkPath;
    std::string m_beat1Path;
    std::string m_beat2Path;

    int m_proportions[4] = {1, 0, 1, 0};
    uint32_t m_phaseFrames[4] = {0, 0, 0, 0};
    double m_cycleSeconds = 0.0;
    bool m_finished = false;
    bool m_firstCycle = false;
    int64_t m_cycleEnd = 0;
    int64_t m_phaseEnd = 0;
    int m_phase = -1;
    int64_t m_phaseStart = 0;
    uint32_t m_cycleFrames = 0;
    CuePlayer m_cues[kCueCount];
    int m_currentCue = 0;
    SoundFileReader m_brownReader;
    SoundFileReader m_pinkReader;
    SoundFileReader m_beat1Reader;
    SoundFileReader m_beat2Reader;
    int64_t m_beat1Frames = 0;
    int64_t m_beat2Frames = 0;
    int64_t m_beatStart = 0;
    int64_t m_beatFrames = 0;
    int64_t m_beatEnd = 0;
    int64_t m_beatGap = 0;
};
