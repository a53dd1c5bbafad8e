/*
 * Converts an export into a CD-ready WAV in bounded steps. Start opens the reader at 44100 Hz and
 * an encoder for 2-channel 16-bit WAV, and Step pumps blocks from one to the other. Finish aborts
 * the encoder, closes the reader and sets the final state whenever the job ends.
 */
#include "media/cd/CdPrepareJob.h"

#include "audio/io/ExportFormat.h"

#include <cstdio>

bool CdNeedsConversion(int format, int sampleType, unsigned sampleRate) {
    return !(format == kFormatWav && sampleType == kSampleInt16 && sampleRate == 44100);
}

bool CdPrepareJob::Start(const std::string& sourcePath, const std::string& tempPath) {
    Cancel();
    m_framesDone = 0;
    m_totalFrames = 0;
    // Sized to one reader block counted in floats, the unit ReadBlock fills.
    m_block.assign(SoundFileReader::kBlockBytes / sizeof(float), 0.0f);
    if (!m_reader.Open(sourcePath, 44100, false, true)) {
        m_state = State::Failed;
        return false;
    }
    m_totalFrames = m_reader.TargetFrames();
    if (!m_encoder.Start(tempPath, 2, kFormatWav, 0, kSampleInt16, 44100, false, true)) {
        m_reader.Close();
        m_state = State::Failed;
        return false;
    }
    m_state = State::Running;
    return true;
}

CdPrepareJob::State CdPrepareJob::Step(unsigned maxBlocks) {
    for (unsigned i = 0; i < maxBlocks && m_state == State::Running; ++i) {
        const unsigned frames = m_reader.ReadBlock(m_block.data());
        if (frames == 0) {
            m_reader.Close();
            // A zero-frame read means end of input; the final state depends on whether closing the
            // encoder succeeded.
            Finish(m_encoder.Close() ? State::Done : State::Failed);
            break;
        }
        if (!m_encoder.Write(m_block.data(), frames)) {
            Finish(State::Failed);
            break;
        }
        m_framesDone += frames;
    }
    return m_state;
}

void CdPrepareJob::Cancel() {
    // Only a running job is cancelled; a finished job keeps Done, Failed or Cancelled.
    if (m_state == State::Running)
        Finish(State::Cancelled);
}

void CdPrepareJob::Finish(State state) {
    // The encoder writes under a temporary name: abandoning it leaves nothing at the target.
    m_encoder.Abort();
    m_reader.Close();
    m_state = state;
}

int CdPrepareJob::Percent() const {
    if (m_totalFrames == 0)
        return m_state == State::Done ? 100 : 0;
    // Clamped so frames beyond TargetFrames never show more than 100. Example: 7500 of 10000
    // frames gives 75.
    const std::uint64_t done = m_framesDone < m_totalFrames ? m_framesDone : m_totalFrames;
    return static_cast<int>(done * 100 / m_totalFrames);
}

std::string CdPrepareJob::StatusText() const {
    char text[128];
    std::snprintf(text, sizeof text,
                  "Exported sound file format needs conversion. Creating a temporary WAV "
                  "file... %d%%",
                  Percent());
    return text;
}
