/*
 * Renders a breathwork segment frame by frame. The constructor works out every file path. Start
 * copies the pattern's proportions and opens the cues, the two noise loops and the heartbeat
 * files. GenerateFrame mixes a heartbeat, the current spoken cue and a breathing noise, keeping
 * time in frames into the segment. BeginCycle splits each cycle into four phase lengths,
 * GenerateFrame steps to the next phase at its end frame, and ChooseCue picks the cue that is
 * rewound and played. Once a cycle would overrun the segment, only the heartbeat goes on.
 */
#include "audio/sources/SoundBreathwork.h"

#include "model/LibraryPaths.h"
#include "model/Random.h"
#include "model/SegmentBreathwork.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

// By index, as ChooseCue picks them: 0–2 are the short in, out and hold cues, 3–5 the long
// in-breath cues, 6–8 the long out-breath cues, and 9–10 the long hold cues.
const char* const CSoundBreathwork::kCueNames[kCueCount] = {
    "In",
    "Out",
    "Hold",
    "Breathe in",
    "Take a deep breath",
    "Take in a deep and slow breath",
    "Breathe out",
    "Breathe out slowly",
    "Breathe out the air completely",
    "Hold your breath",
    "Hold your breath and relax",
};

const char* const CSoundBreathwork::kVoiceFolders[kVoiceSets] = {"Varnu Voice", "Female Voice",
                                                                 "My Voice"};

// Example: pattern {1, 4, 2, 0} with a 7 s cycle at 44100 Hz gives 308700 frames split by a sum of
// 7: 44100 in, 176400 hold, 88200 out and 0 for the second hold.
const int CSoundBreathwork::kProportions[kPatterns][4] = {
    {1, 0, 1, 0}, {2, 1, 2, 1}, {1, 0, 2, 0}, {1, 1, 2, 0}, {1, 2, 2, 0},
    {1, 3, 2, 0}, {1, 4, 2, 0}, {1, 4, 2, 1}, {1, 1, 1, 0}, {1, 1, 1, 1},
};

namespace {
constexpr int kShortIn = 0;
constexpr int kShortOut = 1;
constexpr int kShortHold = 2;

// An unknown installation folder gives an empty path rather than a path relative to the working
// folder.
std::string NoisePath(const char* name) {
    const std::string& folder = InstallationFolder();
    return folder.empty() ? std::string() : folder + "Internals/Noise/" + name + ".ogg";
}
} // namespace

std::string CSoundBreathwork::CuePath(int voiceSet, int cue) {
    const std::string& library = SoundLibraryFolder();
    if (library.empty())
        return {};
    return library + "Suggestions/" + kVoiceFolders[voiceSet] + "/Breathwork/" + kCueNames[cue];
}

std::string CSoundBreathwork::HeartbeatPath(int number) {
    const std::string& folder = InstallationFolder();
    if (folder.empty())
        return {};
    return folder + "Internals/Heartbeat/Heartbeat" + std::to_string(number) + ".wav";
}

CSoundBreathwork::CSoundBreathwork()
    : m_brownPath(NoisePath("Brown")), m_pinkPath(NoisePath("Pink")), m_beat1Path(HeartbeatPath(1)),
      m_beat2Path(HeartbeatPath(2)) {
    // One candidate path per CuePlayer extension is built for every voice set here, so Start only
    // opens files that are already named.
    for (int v = 0; v < kVoiceSets; ++v)
        for (int c = 0; c < kCueCount; ++c)
            CuePlayer::Candidates(CuePath(v, c), m_cuePaths[v][c]);
}

CSegmentBreathwork& CSoundBreathwork::Segment() const {
    return static_cast<CSegmentBreathwork&>(*m_segment);
}

bool CSoundBreathwork::Start() noexcept {
    if (!CSound::Start())
        return false;
    CSegmentBreathwork& s = Segment();
    for (CSmartProperty* p :
         {&s.m_cycle, &s.m_voice, &s.m_breathing, &s.m_heartbeatLevel, &s.m_heartbeatRate})
        p->StartAutoGraph(m_sampleRate);

    // A pattern index outside the table (a damaged file) plays the first pattern.
    const int pattern = s.m_pattern >= 0 && s.m_pattern < kPatterns ? s.m_pattern : 0;
    // A zero in a pattern gives that phase zero frames, so the phase ends on the frame it begins.
    std::copy(std::begin(kProportions[pattern]), std::end(kProportions[pattern]), m_proportions);
    m_finished = false;

    // An unknown voice set has no files to open.
    const int voice = s.m_voiceChoice;
    // Any unopened cue aborts Start. The base Start has already succeeded by then, so a later
    // Terminate still closes whatever was opened.
    for (int c = 0; c < kCueCount; ++c)
        if (voice < 0 || voice >= kVoiceSets || !m_cues[c].Open(m_cuePaths[voice][c], m_sampleRate))
            return Fail("Failed to open a breathwork sound file.");

    // BeginCycle clears m_firstCycle, so it is set again afterwards for the first cycle to speak
    // the long cues.
    BeginCycle(SegmentFraction());
    m_firstCycle = true;

    if (!m_brownReader.Open(m_brownPath, m_sampleRate, true, true))
        return Fail("Failed to open the breathwork brown noise.");
    if (!m_pinkReader.Open(m_pinkPath, m_sampleRate, true, true))
        return Fail("Failed to open the breathwork white noise.");

    if (!m_beat1Reader.Open(m_beat1Path, m_sampleRate, false, true))
        return Fail("Failed to open the breathwork heartbeat (1).");
    if (!m_beat2Reader.Open(m_beat2Path, m_sampleRate, false, true))
        return Fail("Failed to open the breathwork heartbeat (2).");
    // The lengths of the two heartbeat sounds in frames at the mixer rate; HeartbeatFrame lays out
    // each beat from them.
    m_beat1Frames = static_cast<int64_t>(m_beat1Reader.TargetFrames());
    m_beat2Frames = static_cast<int64_t>(m_beat2Reader.TargetFrames());
    m_beatEnd = 0;
    // The first beat is measured from the segment's first frame, whatever an earlier segment of
    // this mixer track left here.
    m_beatStart = 0;
    m_beatFrames = 0;
    m_beatGap = 0;
    return true;
}

void CSoundBreathwork::CloseAll() {
    for (CuePlayer& cue : m_cues)
        cue.Close();
    m_brownReader.Close();
    m_pinkReader.Close();
    m_beat1Reader.Close();
    m_beat2Reader.Close();
}

bool CSoundBreathwork::Terminate() noexcept {
    // Files are open only after the base Start succeeded, which is what m_effectsActive records;
    // CSound::Terminate then clears it.
    if (m_effectsActive)
        CloseAll();
    return CSound::Terminate();
}

void CSoundBreathwork::BeginCycle(double tB) noexcept {
    const int64_t d = m_framesIntoSegment;
    m_cycleSeconds = Segment().m_cycle.ValueAt(tB);
    // The cycle length is read once per cycle, at the position where the cycle starts.
    m_cycleFrames = static_cast<uint32_t>(m_sampleRate * m_cycleSeconds);
    m_cycleEnd = d + m_cycleFrames;
    const int sum = m_proportions[0] + m_proportions[1] + m_proportions[2] + m_proportions[3];
    // Multiplied in 64 bits so that cycleFrames times a proportion cannot wrap; each phase is
    // rounded down.
    for (int k = 0; k < 4; ++k)
        m_phaseFrames[k] = static_cast<uint32_t>(static_cast<uint64_t>(m_cycleFrames) *
                                                 static_cast<uint64_t>(m_proportions[k]) /
                                                 static_cast<uint64_t>(sum));
    m_phaseEnd = 0;
    // Phase -1 with an end at 0 makes the next GenerateFrame step straight into phase 0.
    m_phase = -1;
    m_firstCycle = false;
    // The cycle would not end inside the segment: from here on only the heartbeat sounds.
    if (static_cast<int64_t>(m_segmentFrames) < d + static_cast<int64_t>(m_cycleFrames) - 1)
        m_finished = true;
}

void CSoundBreathwork::ChooseCue() noexcept {
    // The first cycle of a segment always speaks the long cues; later cycles toss a coin.
    const bool shortCue = !m_firstCycle && RandomBelow(2) == 0;
    int shortIndex, cue;
    switch (m_phase) {
    case 0:
        shortIndex = kShortIn;
        cue = shortCue ? shortIndex : 3 + RandomBelow(3);
        break;
    case 2:
        shortIndex = kShortOut;
        cue = shortCue ? shortIndex : 6 + RandomBelow(3);
        break;
    default:
        shortIndex = kShortHold;
        cue = shortCue ? shortIndex : 9 + RandomBelow(2);
        break;
    }
    // A cue longer than its phase gives way to the phase's short cue.
    if (m_cues[cue].LengthFrames() > m_phaseFrames[m_phase])
        cue = shortIndex;
    m_currentCue = cue;
}

void CSoundBreathwork::HeartbeatFrame(double& left, double& right) noexcept {
    CSegmentBreathwork& s = Segment();
    const int64_t d = m_framesIntoSegment;
    const auto tA = [this] { return EndPosition(); };
    const double bpm = s.m_heartbeatRate.ValueFor(tA);
    if (m_beatEnd < d) {
        // A new beat starts once the previous one has ended. Example: 60 bpm at 44100 Hz gives
        // 44100 frames per beat.
        m_beatFrames = static_cast<int64_t>(m_sampleRate / (bpm / 60.0));
        m_beatStart = d;
        m_beatEnd = d + m_beatFrames - 1;
        // The pause between the two sounds is a fifth of what the beat has left after both sounds.
        m_beatGap = static_cast<int64_t>(
            static_cast<double>(m_beatFrames - m_beat1Frames - m_beat2Frames) * 0.2);
    }
    const double level = s.m_heartbeatLevel.PercentAt(tA);
    const int64_t k = d - m_beatStart;
    float l = 0.0f, r = 0.0f;
    // Each beat is laid out as the first sound, the pause, the second sound, then silence until
    // the beat ends.
    if (k < m_beat1Frames) {
        m_beat1Reader.ReadFrame(l, r);
    } else if (k < m_beat1Frames + m_beatGap) {
        // the pause between the two sounds
    } else if (k < m_beat1Frames + m_beatGap + m_beat2Frames) {
        m_beat2Reader.ReadFrame(l, r);
    }
    if (k + 1 == m_beat1Frames)
        m_beat1Reader.Rewind();
    if (k + 1 == m_beat2Frames)
        m_beat2Reader.Rewind();
    left = l * level;
    right = r * level;
}

bool CSoundBreathwork::GenerateFrame(float& left, float& right) noexcept {
    const int64_t d = m_framesIntoSegment;
    // Positions are worked out only where a property's mode needs them.
    const auto tA = [this] { return EndPosition(); };
    const auto tB = [this] { return SegmentFraction(); };

    double outL = 0.0, outR = 0.0;
    // The heartbeat is mixed first, so it sounds even after the cycles have finished.
    HeartbeatFrame(outL, outR);
    left = static_cast<float>(outL);
    right = static_cast<float>(outR);
    if (m_finished)
        return true;
    // A cycle boundary is checked before the phase step, so the new cycle's phase lengths are in
    // place when phase 0 begins.
    if (d >= m_cycleEnd) {
        BeginCycle(tB());
        if (m_finished)
            return true;
    }
    if (d >= m_phaseEnd) {
        m_phase = (m_phase + 1) % 4;
        m_phaseEnd = d + m_phaseFrames[m_phase];
        ChooseCue();
        m_cues[m_currentCue].Rewind();
        m_phaseStart = d;
    }

    CSegmentBreathwork& s = Segment();
    // Cycles shorter than 4 seconds leave no time to speak more than the in-breath cue.
    if (m_cycleSeconds >= 4.0 || m_phase == 0) {
        float cl, cr;
        m_cues[m_currentCue].ReadFrame(cl, cr);
        const double voice = s.m_voice.PercentAt(tA);
        outL += cl * voice;
        outR += cr * voice;
    }

    const double b = s.m_breathing.PercentAt(tB);
    double e = 0.0;
    // Only the in- and out-breaths carry noise, shaped as sin(πx) over the phase: 0 at both ends
    // and 1 at the middle. The hold phases stay silent.
    if (m_phase == 0 || m_phase == 2) {
        const uint32_t frames = m_phaseFrames[m_phase];
        double x = frames ? static_cast<double>(d - m_phaseStart) / frames : 1.0;
        x = std::clamp(x, 0.0, 1.0);
        e = std::sin(std::numbers::pi * x);
    }
    float brownL, brownR, pinkL, pinkR;
    m_brownReader.ReadFrame(brownL, brownR);
    m_pinkReader.ReadFrame(pinkL, pinkR);
    // The square root is cached by the level's bit pattern. The starting 0 matches a level of 0.0,
    // whose root is 0.
    if (std::bit_cast<uint64_t>(b) != m_breathingOf) { // the level mostly holds still
        m_breathingOf = std::bit_cast<uint64_t>(b);
        m_breathingRoot = std::sqrt(b);
    }
    const double gain = m_breathingRoot * e;
    // The level crossfades brown noise into pink noise and also sets the loudness. Example: b =
    // 0.25 mixes 0.75 brown with 0.25 pink, times 0.5 × e.
    outL += (brownL * (1.0 - b) + pinkL * b) * gain;
    outR += (brownR * (1.0 - b) + pinkR * b) * gain;

    left = static_cast<float>(outL);
    right = static_cast<float>(outR);
    return true;
}
