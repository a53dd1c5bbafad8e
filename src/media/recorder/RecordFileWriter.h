#pragma once
// Writes a recording to a WAV, MP3, OGG or FLAC file without holding up the capture: the recording
// thread puts float stereo frames into a ring sized in advance and a writer thread of its own
// encodes them. The file is written under a temporary name in the target folder and takes the
// target's name only when Close finishes it, so a recording that cannot be started never
// touches an existing file of that name. Open and Close on the UI thread (their failures show
// the "File Encoder" messages there); Put on one producer thread; the state queries anywhere.

#include "audio/io/EncodedTempFile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RecordFileWriter {
public:
    /// Seconds of frames the ring holds while the writer thread catches up.
    static constexpr unsigned kRingSeconds = 20;

    RecordFileWriter();
    /// A file still open is closed (finished and named) as by Close.
    ~RecordFileWriter();
    RecordFileWriter(const RecordFileWriter&) = delete;
    RecordFileWriter& operator=(const RecordFileWriter&) = delete;

    /// Opens `path` for stereo frames at `sampleRate`: `format` 1 MP3, 2 OGG, else WAV;
    /// `bitrateIndex` 0..6 for MP3/OGG; `sampleType` 0..3 for WAV. A file still open is closed
    /// first. False (after the message) when the file cannot be created.
    bool Open(const std::string& path, int format, int bitrateIndex, int sampleType,
              unsigned sampleRate);
    /// Appends `frames` interleaved float stereo frames. Never allocates or blocks; false when
    /// nothing is open, after a failure, or when the ring is full (which counts as a failure).
    bool Put(const float* frames, std::uint32_t count) noexcept;
    /// Writes what is still in the ring, finishes the file and gives it its name. A file whose
    /// writing failed keeps what was written before the failure when it can still be finished.
    /// False when the file could not be finished (the temporary file is then removed). Shows
    /// nothing: the caller reports.
    bool Close();

    bool IsOpen() const { return m_open; }
    /// A write failed (or the ring overflowed); no more frames are taken.
    bool HasFailed() const { return m_failed.load(); }
    /// The error number of the first failure (errno or the encoder's code); 0 when none.
    int ErrorCode() const { return m_errorCode.load(); }
    /// Frames handed to the encoder so far.
    std::uint64_t FramesEncoded() const { return m_encoded.load(); }

private:
    void Run();
    void Fail(int code) noexcept;
    bool Drain();
    bool Finish();

    EncodedTempFile m_file;
    bool m_open = false;

    std::vector<float> m_ring; // interleaved frames
    std::uint64_t m_ringFrames = 0;
    std::vector<float> m_chunk;              // the writer thread's copy out of the ring
    std::atomic<std::uint64_t> m_written{0}; // frames put
    std::atomic<std::uint64_t> m_read{0};    // frames taken by the writer thread
    std::atomic<std::uint64_t> m_encoded{0};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_errorCode{0};

    std::thread m_thread;
    std::mutex m_mutex; // only between Close and the writer thread
    std::condition_variable m_wake;
    bool m_quit = false;
};
