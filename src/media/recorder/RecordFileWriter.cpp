/*
 * Moves stereo float frames from one producer thread to a writer thread through a single-producer,
 * single-consumer ring. Put copies frames in and publishes m_written with release; the writer
 * thread's Drain copies chunks out, publishes m_read and hands the chunks to the encoder. Both
 * counters only grow, so their difference is the fill level, and each taken modulo the ring size
 * is a position. Open resets the counters before it starts the thread; Close stops the thread,
 * drains the rest on the calling thread and finishes the file.
 */
#include "media/recorder/RecordFileWriter.h"

#include "audio/io/ExportFormat.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

// The number of frames copied out of the ring for each Write call; m_chunk holds this many stereo
// frames.
constexpr std::uint64_t kChunkFrames = 4096;

} // namespace

RecordFileWriter::RecordFileWriter() = default;

RecordFileWriter::~RecordFileWriter() {
    Close();
}

bool RecordFileWriter::Open(const std::string& path, int format, int bitrateIndex, int sampleType,
                            unsigned sampleRate) {
    Close();
    EncodedFileFormat fileFormat;
    fileFormat.channels = 2;
    fileFormat.sampleRate = sampleRate;
    fileFormat.sampleType = sampleType;
    fileFormat.bitrateKbps = BitrateOfIndex(bitrateIndex);
    if (!m_file.Open(path, "varnu-record", format, fileFormat))
        return false;
    // At 48000 Hz and 20 ring seconds the ring holds 960000 frames, or 1920000 floats. It is
    // allocated here so that Put never has to allocate.
    m_ringFrames = static_cast<std::uint64_t>(sampleRate) * kRingSeconds;
    m_ring.assign(2 * m_ringFrames, 0.0f);
    m_chunk.assign(2 * kChunkFrames, 0.0f);
    m_written = 0;
    m_read = 0;
    m_encoded = 0;
    m_failed = false;
    m_errorCode = 0;
    m_quit = false;
    m_open = true;
    m_thread = std::thread(&RecordFileWriter::Run, this);
    return true;
}

bool RecordFileWriter::Put(const float* frames, std::uint32_t count) noexcept {
    if (!m_open || m_failed.load(std::memory_order_relaxed))
        return false;
    const std::uint64_t written = m_written.load(std::memory_order_relaxed);
    const std::uint64_t read = m_read.load(std::memory_order_acquire);
    // With a ring of 960000 frames, 959000 put and 500 taken, 958500 frames are in use. A count
    // above the free 1500 is refused as a whole, and nothing is copied.
    if (count > m_ringFrames - (written - read)) {
        // The disk has not kept up for the whole ring: the recording has a hole from here on.
        Fail(EOVERFLOW);
        return false;
    }
    std::uint64_t at = written % m_ringFrames;
    for (std::uint32_t f = 0; f < count; ++f) {
        m_ring[2 * at] = frames[2 * f];
        m_ring[2 * at + 1] = frames[2 * f + 1];
        if (++at == m_ringFrames)
            at = 0;
    }
    // The release store makes the copied samples visible before the new count, pairing with the
    // acquire load in Drain.
    m_written.store(written + count, std::memory_order_release);
    return true;
}

void RecordFileWriter::Fail(int code) noexcept {
    int none = 0;
    // Only the first failure's code is kept. A zero code becomes -1 so that ErrorCode still
    // reports a failure.
    m_errorCode.compare_exchange_strong(none, code == 0 ? -1 : code);
    m_failed.store(true);
}

bool RecordFileWriter::Drain() {
    for (;;) {
        const std::uint64_t read = m_read.load(std::memory_order_relaxed);
        const std::uint64_t available = m_written.load(std::memory_order_acquire) - read;
        // Once any failure is set, including a ring overflow from Put, frames still in the ring
        // are left unencoded.
        if (available == 0 || m_failed.load())
            return !m_failed.load();
        const std::uint64_t n = std::min(available, kChunkFrames);
        std::uint64_t at = read % m_ringFrames;
        for (std::uint64_t f = 0; f < n; ++f) {
            m_chunk[2 * f] = m_ring[2 * at];
            m_chunk[2 * f + 1] = m_ring[2 * at + 1];
            if (++at == m_ringFrames)
                at = 0;
        }
        // m_read advances as soon as the frames are copied, before the slower encoder write, so
        // Put can refill that space meanwhile.
        m_read.store(read + n, std::memory_order_release);
        // errno is cleared so that a value left over from an earlier call is not read back after
        // this write.
        errno = 0;
        if (!m_file.Writer().Write(m_chunk.data(), static_cast<unsigned>(n))) {
            Fail(m_file.Writer().LastError());
            return false;
        }
        m_encoded.fetch_add(n);
    }
}

void RecordFileWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        // The mutex is released while draining, so Close can set m_quit without waiting for a
        // write to finish.
        lock.unlock();
        Drain();
        lock.lock();
        // The thread wakes every 10 ms to drain, or at once when Close sets m_quit and notifies.
        m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_quit; });
    }
}

bool RecordFileWriter::Close() {
    if (!m_open)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    // Joining first means the final Drain below has no second consumer of the ring.
    m_thread.join();
    // Put is no longer called (the caller stopped handing frames over before closing).
    Drain();
    m_open = false;
    const bool ok = Finish();
    m_ring.clear();
    m_ring.shrink_to_fit();
    // A zero ring size goes together with m_open false, which makes Put refuse frames before it
    // ever uses the modulo.
    m_ringFrames = 0;
    return ok;
}

bool RecordFileWriter::Finish() {
    int code = 0;
    if (m_file.Finish(code))
        return true;
    Fail(code);
    return false;
}
