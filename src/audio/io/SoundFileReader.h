#pragma once
// Reads a sound file of any format FFmpeg can decode (Ogg Vorbis through libvorbisfile) as
// interleaved stereo frames at the session's sample rate, in blocks of 40000 bytes, optionally
// looping without a gap.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class IAudioFileDecoder;
struct SwrContext;

/// Decoder of one sound file for the sound sources, the editor and the CD conversion.
/// Open, Close, Rewind and SeekFrame may allocate and run on any thread; the reading functions
/// run on one thread at a time (usually the mixer thread) and only touch the file when the
/// 40000-byte buffer has to be refilled.
///
/// A short looping file read at its own rate (a noise or ambience loop) is kept in memory as it
/// is decoded the first time: every later pass repeats those frames instead of decoding the
/// file again, which gives exactly the same frames at a fraction of the cost.
class SoundFileReader {
public:
    /// Size of the frame buffer and the most one ReadBlock delivers.
    static constexpr unsigned kBlockBytes = 40000;

    SoundFileReader();
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    /// Opens `path` for reading at `targetRate` Hz as stereo float (`floatOutput`) or 16-bit
    /// frames; a looping reader never ends. The file's exact length is measured here.
    bool Open(const std::string& path, unsigned targetRate, bool loop, bool floatOutput);
    /// Why the last Open failed, for a message after the path: "the file is missing", "it is
    /// not a regular file" (a folder, a FIFO or a device is refused before anything reads it,
    /// since reading one could wait forever), "the file cannot be decoded"; "" after success.
    const char* OpenProblem() const noexcept { return m_openProblem; }
    /// The same check for any media path: nullptr for a regular file, else the problem.
    static const char* MediaPathProblem(const std::string& path);
    /// Frees the file; reading afterwards gives silence and false.
    void Close();
    bool IsOpen() const { return m_decoder != nullptr; }

    /// Next frame at the target rate; false and a silent frame once the file has ended.
    bool ReadFrame(float& left, float& right) noexcept {
        if (m_floatOutput && m_readOffset >= 0 && m_readOffset < m_bufferFill) {
            std::memcpy(&left, m_frames + m_readOffset, sizeof(float));
            std::memcpy(&right, m_frames + m_readOffset + sizeof(float), sizeof(float));
            m_readOffset += 8;
            return true;
        }
        return ReadFrameSlow(left, right);
    }
    /// The same as 16-bit samples (meant for readers opened without float).
    bool ReadFrame16(std::int16_t& left, std::int16_t& right) noexcept;
    /// Writes up to kBlockBytes of frames in the reader's own format (float or 16-bit
    /// interleaved pairs) to `buffer`; returns the number of frames, 0 at the end.
    unsigned ReadBlock(void* buffer) noexcept;

    /// Back to the first frame; the buffer is emptied.
    bool Rewind();
    /// Moves to target-rate frame `frame`, that is frame / targetRate seconds into the file;
    /// the buffer is emptied. A non-looping reader then delivers the same frames as a read
    /// from the start would at that point, whatever the rates. A looping reader wraps.
    bool SeekFrame(std::uint64_t frame);

    /// The file's length in target-rate frames: trunc(fileFrames / rateRatio).
    std::uint64_t TargetFrames() const;
    std::uint64_t FileFrames() const { return m_fileFrames; }
    unsigned FileRate() const { return m_fileRate; }
    unsigned TargetRate() const { return m_targetRate; }
    double RateRatio() const { return m_rateRatio; }
    int Channels() const { return m_channels; }
    /// 1 for 8-bit, 4 for float, 2 for other sample formats of the file.
    int SampleBytes() const { return m_sampleBytes; }
    /// True once a looping reader repeats its file from memory.
    bool PlaysFromMemory() const { return m_cacheComplete; }

    /// Longest looping file (in frames) that is kept in memory: 48 s at 44100 Hz.
    static constexpr std::uint64_t kMaxCachedFrames = 1u << 21;

    /// Length of a sound file in seconds (fileFrames / fileRate); 0 for an empty path or a file
    /// that cannot be opened. Any thread.
    static double GetFileSeconds(const std::string& path);
    /// The length as "hh:mm:ss.mmm"; an empty path gives an empty text. Any thread.
    static std::string FormatDuration(const std::string& path);

private:
    bool ReadFrameSlow(float& left, float& right) noexcept;
    bool CreateResampler() noexcept;
    bool StartAt(std::int64_t fileFrame, bool keepResampler) noexcept;
    unsigned Produce(std::uint8_t* out, unsigned capacity) noexcept;
    unsigned ProduceFromCache(std::uint8_t* out, unsigned capacity) noexcept;
    void CacheFrames(const std::uint8_t* frames, unsigned count) noexcept;
    bool Refill() noexcept;
    unsigned FrameBytes() const { return m_floatOutput ? 8u : 4u; }

    std::unique_ptr<IAudioFileDecoder> m_decoder;
    SwrContext* m_resampler = nullptr;

    std::vector<std::uint8_t> m_buffer;
    const std::uint8_t* m_frames = nullptr; // the frames being read: m_buffer or the loop copy
    int m_bufferFill = 0;
    int m_readOffset = -1;
    std::vector<const std::uint8_t*> m_noInput; // "no new input" for the resampler's drain calls

    int m_channels = 0;
    int m_sampleBytes = 2;
    std::uint64_t m_fileFrames = 0;
    unsigned m_fileRate = 0;
    unsigned m_targetRate = 0;
    double m_rateRatio = 1.0;
    bool m_loop = false;
    bool m_floatOutput = true;

    bool m_decodedThisPass = false; // a looping pass that decodes nothing ends the file
    bool m_resamplerFlushed = false;
    bool m_ended = true;
    unsigned m_dropOutput = 0;      // resampled frames still to discard after a seek's run-up
    std::uint64_t m_outputLeft = 0; // frames a non-looping reader still delivers

    // The decoded loop (interleaved stereo float), filled during a pass that began at the first
    // frame and read from once that pass has ended.
    std::unique_ptr<float[]> m_cache;
    std::uint64_t m_cacheCapacity = 0; // frames
    std::uint64_t m_cacheFrames = 0;   // frames filled, or the loop's length once complete
    std::uint64_t m_cachePosition = 0; // next frame to deliver from a complete cache
    bool m_cacheFilling = false;
    bool m_cacheComplete = false;
    const char* m_openProblem = "";
};
