#pragma once
// Converts an exported sound file that a CD cannot take as it is (MP3, OGG, or WAV of another
// rate or sample size) into the temporary 16-bit 44100 Hz stereo WAV file
// "$$$_varnu_temp_burn.wav" beside it. It runs in steps on the UI thread, so the dialog stays
// responsive and the encoder's messages are shown where messages belong; Cancel between steps
// ends it and leaves no temporary file behind.

#include "audio/io/FileEncoder.h"
#include "audio/io/SoundFileReader.h"

#include <cstdint>
#include <string>
#include <vector>

/// Name of the temporary CD file in the export folder.
inline constexpr char kCdTempFileName[] = "$$$_varnu_temp_burn.wav";

/// Whether an export in `format` / `sampleType` at `sampleRate` must be converted before a CD can
/// be written from it (true unless WAV, 16-bit, 44100 Hz).
bool CdNeedsConversion(int format, int sampleType, unsigned sampleRate);

class CdPrepareJob {
public:
    enum class State { Idle, Running, Done, Failed, Cancelled };

    static constexpr unsigned kBlockFrames = 5000; // the most one block delivers

    /// Opens `sourcePath` and starts writing `tempPath`. False (state Failed) when either cannot
    /// be opened; the encoder has told the user why.
    bool Start(const std::string& sourcePath, const std::string& tempPath);
    /// Converts up to `maxBlocks` blocks; returns the state afterwards. At the end of the file
    /// the temporary file is finished (Done) or, when finishing fails, removed (Failed).
    State Step(unsigned maxBlocks);
    /// Stops the conversion; the temporary file is not left behind. State Cancelled.
    void Cancel();

    State GetState() const { return m_state; }
    /// trunc(frames done / total frames × 100), 0..100.
    int Percent() const;
    /// "Exported sound file format needs conversion. Creating a temporary WAV file... N%".
    std::string StatusText() const;

private:
    void Finish(State state);

    SoundFileReader m_reader;
    FileEncoder m_encoder;
    std::vector<float> m_block;
    std::uint64_t m_framesDone = 0;
    std::uint64_t m_totalFrames = 0;
    State m_state = State::Idle;
};
