// SoundFileReader against files made at test time: 16-bit WAVs are written here sample by sample
// (so every value is known), the other formats are converted from them with the sox and ffmpeg
// command-line tools into a temporary folder. Nothing is stored; rerunning regenerates all.

#include "audio/io/SoundFileReader.h"
#include "audio/io/FileLengthQuery.h"
#include "model/MediaLength.h"

#include "../../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One stereo frame as two floats, left then right. The float branch of the ReadBlock test copies 8
// block bytes straight into it, so the member order has to match the reader's float block layout.
struct Frame {
    float l, r;
};

// Writes the low byte first. RIFF fields are little-endian, so bytes are emitted explicitly
// whatever the host byte order; for example, 0x1234 becomes 0x34 then 0x12.
void Put16(std::ofstream& f, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
// A 32-bit value goes out as two little-endian halves, low half first, which gives the four bytes
// in little-endian order.
void Put32(std::ofstream& f, std::uint32_t v) {
    Put16(f, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(f, static_cast<std::uint16_t>(v >> 16));
}

// A canonical 16-bit PCM WAV of interleaved samples.
void WriteWav16(const fs::path& path, unsigned rate, int channels,
                const std::vector<std::int16_t>& samples) {
    // Binary mode keeps newline translation from altering sample bytes that happen to equal a line
    // feed.
    std::ofstream f(path, std::ios::binary);
    // Data size in bytes, at two bytes per sample. For example, Scrambled16(2 * 20011) gives 40022
    // samples, or 80044 bytes.
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt header and body (8 +
    // 16) and the data header (8), which is 36 bytes plus the sample data.
    Put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    // The fmt chunk body is 16 bytes, the plain PCM form with no extension.
    Put32(f, 16);
    // Format tag 1 is integer PCM.
    Put16(f, 1);
    Put16(f, static_cast<std::uint16_t>(channels));
    Put32(f, rate);
    // Byte rate: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    Put32(f, rate * channels * 2);
    // Block align is the number of bytes in one frame: 4 for stereo, 2 for mono.
    Put16(f, static_cast<std::uint16_t>(channels * 2));
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, data);
    // The caller supplies samples already interleaved. The cast to uint16 keeps the
    // two's-complement bits, so negative samples are written correctly.
    for (std::int16_t s : samples)
        Put16(f, static_cast<std::uint16_t>(s));
}

std::vector<std::int16_t> Sine16(std::size_t frames, int channels, unsigned rate, double freq,
                                 double amplitude) {
    // The samples are interleaved, frames * channels long, and each value is rounded to the
    // nearest integer with lrint after scaling by 32767.
    std::vector<std::int16_t> s(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = static_cast<std::int16_t>(std::lrint(
                amplitude * (c == 0 ? 1.0 : -0.5) * 32767.0 *
                std::sin(2.0 * std::numbers::pi * freq * static_cast<double>(i) / rate)));
    return s;
}

// Full-range values in a scrambled order, so swapped, shifted or scaled samples show.
std::vector<std::int16_t> Scrambled16(std::size_t count) {
    // The output is deterministic, so a test can call this again with the same count to know every
    // value stored in values.wav.
    std::vector<std::int16_t> s(count);
    std::uint32_t x = 12345;
    for (auto& v : s) {
        // A linear congruential step. Only its high 16 bits become the sample, because the low
        // bits of such a generator repeat with short periods.
        x = x * 1664525u + 1013904223u;
        v = static_cast<std::int16_t>(x >> 16);
    }
    // The two extremes are forced so the full range is exercised: -32768 / 32768 is exactly -1.0.
    s[0] = -32768;
    s[1] = 32767;
    return s;
}

// Output is discarded. The call succeeds only when the command exits with status 0, so a missing
// sox or ffmpeg makes the suite setup fail.
bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The limit stops a looping reader, whose ReadFrame never runs out, from filling memory without
// end.
std::vector<Frame> ReadAll(SoundFileReader& reader, std::size_t limit = 50'000'000) {
    std::vector<Frame> out;
    Frame f{};
    while (out.size() < limit && reader.ReadFrame(f.l, f.r))
        out.push_back(f);
    return out;
}

// Reads exactly n frames and records a failure for any frame that is not delivered.
// Value-initialised frames stay 0 in that case.
std::vector<Frame> ReadN(SoundFileReader& reader, std::size_t n) {
    std::vector<Frame> out(n);
    for (auto& f : out)
        EXPECT_TRUE(reader.ReadFrame(f.l, f.r));
    return out;
}

// The ideal, unquantised value at an output frame. Time is frame / rate, so it also serves
// resampled output rates.
double SineAt(double freq, double amplitude, std::uint64_t frame, unsigned rate) {
    return amplitude * std::sin(2.0 * std::numbers::pi * freq * static_cast<double>(frame) / rate);
}

// Every fixture file is made once per suite into one temporary folder held in s_dir, and all the
// tests read from it.
class SoundFileReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // mkdtemp rewrites the X characters in place, so the template must be a writable array,
        // not a string literal.
        char tmpl[] = "/tmp/varnu-reader-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // The sine file is 145530 frames at 44100 Hz, which is 3.3 s or 1455.3 periods. values.wav
        // holds 20011 stereo frames.
        s_dir = tmpl;
        // Stereo 44.1 kHz, 3.3 s: a 441 Hz sine (100-frame period) for the lossy encodings.
        WriteWav16(s_dir / "sine.wav", 44100, 2, Sine16(145530, 2, 44100, 441.0, 0.5));
        // Exact values: scrambled 16-bit samples, stereo.
        WriteWav16(s_dir / "values.wav", 44100, 2, Scrambled16(2 * 20011));
        // Mono 22.05 kHz, 2.5 s, a 1000 Hz sine.
        WriteWav16(s_dir / "mono22050.wav", 22050, 1, Sine16(55125, 1, 22050, 1000.0, 0.5));
        // One second of 441 Hz: the loop point falls on a whole period.
        WriteWav16(s_dir / "loop.wav", 44100, 2, Sine16(44100, 2, 44100, 441.0, 0.5));
        // The paths are single-quoted in each shell command so the commands work on any path
        // mkdtemp returns.
        const std::string d = s_dir.string() + "/";
        // -D turns off sox dithering, and -b 8 writes 8-bit samples.
        ASSERT_TRUE(Shell("sox '" + d + "values.wav' -D -b 8 '" + d + "values8.wav'"));
        // A 32-bit float copy can hold every 16-bit value divided by 32768 exactly, which is what
        // lets the test compare floats with ASSERT_EQ.
        ASSERT_TRUE(
            Shell("sox '" + d + "values.wav' -e floating-point -b 32 '" + d + "valuesf.wav'"));
        // A lossy MP3 copy of the sine, used for length, seek and rewind checks.
        ASSERT_TRUE(Shell("ffmpeg -nostdin -y -i '" + d + "sine.wav' -c:a libmp3lame -b:a 192k '" +
                          d + "sine.mp3'"));
        ASSERT_TRUE(Shell("ffmpeg -nostdin -y -i '" + d + "sine.wav' -c:a libvorbis -q:a 6 '" + d +
                          "sine.ogg'"));
        // Without a codec option, ffmpeg picks FLAC from the extension, a lossless copy.
        ASSERT_TRUE(Shell("ffmpeg -nostdin -y -i '" + d + "sine.wav' '" + d + "sine.flac'"));
        ASSERT_TRUE(Shell("ffmpeg -nostdin -y -i '" + d + "mono22050.wav' -c:a libmp3lame '" + d +
                          "mono22050.mp3'"));
        // The loop sources are encoded at high bitrates or quality, so the 0.02 looping tolerance
        // stays within reach.
        ASSERT_TRUE(Shell("ffmpeg -nostdin -y -i '" + d + "loop.wav' -c:a libmp3lame -b:a 256k '" +
                          d + "loop.mp3'"));
        ASSERT_TRUE(Shell("ffmpeg -nostdin -y -i '" + d + "loop.wav' -c:a libvorbis -q:a 8 '" + d +
                          "loop.ogg'"));
        ASSERT_TRUE(Shell("ffmpeg -nostdin -y -i '" + d + "loop.wav' -c:a libopus -b:a 256k '" + d +
                          "loop.opus'"));
        // Six channels with sound on the front left only.
        ASSERT_TRUE(Shell("sox '" + d + "loop.wav' '" + d + "six.wav' remix 1 0 0 0 0 0"));
        // A six-channel Vorbis file, used to test mixing down from a compressed source as well as
        // from WAV.
        ASSERT_TRUE(
            Shell("ffmpeg -nostdin -y -i '" + d + "six.wav' -c:a libvorbis '" + d + "six.ogg'"));
        // 61.25 s of 8 kHz mono for the duration text.
        ASSERT_TRUE(Shell("sox -n -r 8000 -c 1 -D -b 8 '" + d + "long.wav' synth 61.25 sine 300"));
        // Plain text with a .wav name, so opening fails on content rather than on a missing path.
        std::ofstream(s_dir / "text.wav") << "not a sound file\n";
    }
    // The error_code overload keeps teardown from throwing if removal fails.
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(s_dir, ec);
    }
    static std::string Path(const char* name) { return (s_dir / name).string(); }

    static fs::path s_dir;
};
fs::path SoundFileReaderTest::s_dir;

// With the target rate equal to the file rate, TargetFrames must equal FileFrames. For the lossy
// files this means the reported count is the original frame count, with no encoder padding.
TEST_F(SoundFileReaderTest, LengthIsExactAndEveryFrameIsDelivered) {
    struct Case {
        const char* file;
        std::uint64_t frames;
        unsigned rate;
    } cases[] = {
        {"sine.wav", 145530, 44100},   {"values8.wav", 20011, 44100},
        {"valuesf.wav", 20011, 44100}, {"mono22050.wav", 55125, 22050},
        {"sine.flac", 145530, 44100},  {"sine.ogg", 145530, 44100},
        {"sine.mp3", 145530, 44100},   {"mono22050.mp3", 55125, 22050},
        {"six.wav", 44100, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SoundFileReader reader;
        ASSERT_TRUE(reader.Open(Path(c.file), c.rate, false, true));
        EXPECT_EQ(reader.FileFrames(), c.frames);
        EXPECT_EQ(reader.FileRate(), c.rate);
        EXPECT_EQ(reader.TargetFrames(), c.frames);
        EXPECT_EQ(ReadAll(reader).size(), c.frames);
        // Both values are preset to 1 so the check proves that a failed ReadFrame writes zeros.
        float l = 1.0f, r = 1.0f;
        EXPECT_FALSE(reader.ReadFrame(l, r));
        EXPECT_EQ(l, 0.0f);
        EXPECT_EQ(r, 0.0f);
        // Seconds are frames / rate, for example 145530 / 44100 = 3.3.
        EXPECT_DOUBLE_EQ(SoundFileReader::GetFileSeconds(Path(c.file)),
                         static_cast<double>(c.frames) / c.rate);
    }
}

TEST_F(SoundFileReaderTest, FileInfoReportsChannelsAndSampleSize) {
    struct Case {
        const char* file;
        int channels, sampleBytes;
    } cases[] = {{"values.wav", 2, 2},
                 {"values8.wav", 2, 1},
                 {"valuesf.wav", 2, 4},
                 {"mono22050.wav", 1, 2},
                 {"six.wav", 6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SoundFileReader reader;
        // The target rate of 48000 differs from every file here, yet Channels and SampleBytes
        // still report the file's own layout.
        ASSERT_TRUE(reader.Open(Path(c.file), 48000, false, true));
        EXPECT_EQ(reader.Channels(), c.channels);
        EXPECT_EQ(reader.SampleBytes(), c.sampleBytes);
    }
}

TEST_F(SoundFileReaderTest, SamplesAtTheFileRateComeOutUnchanged) {
    // These are the same values that were written to values.wav.
    const std::vector<std::int16_t> expected = Scrambled16(2 * 20011);
    SoundFileReader f;
    ASSERT_TRUE(f.Open(Path("values.wav"), 44100, false, true));
    const std::vector<Frame> frames = ReadAll(f);
    ASSERT_EQ(frames.size(), 20011u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Dividing by a power of two is exact, so the float path must equal int16 / 32768 bit for
        // bit: 32767 becomes 0.999969..., and -32768 becomes -1.0.
        ASSERT_EQ(frames[i].l, expected[2 * i] / 32768.0f) << i;
        ASSERT_EQ(frames[i].r, expected[2 * i + 1] / 32768.0f) << i;
    }

    SoundFileReader s;
    // A fourth argument of false selects the 16-bit path, whose samples must come back unchanged.
    ASSERT_TRUE(s.Open(Path("values.wav"), 44100, false, false));
    std::int16_t l = 0, r = 0;
    for (std::size_t i = 0; i < 20011; ++i) {
        ASSERT_TRUE(s.ReadFrame16(l, r));
        ASSERT_EQ(l, expected[2 * i]) << i;
        ASSERT_EQ(r, expected[2 * i + 1]) << i;
    }
    EXPECT_FALSE(s.ReadFrame16(l, r));
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 0);
    // A float reader hands out the same 16-bit values.
    ASSERT_TRUE(f.Rewind());
    for (std::size_t i = 0; i < 20011; ++i) {
        ASSERT_TRUE(f.ReadFrame16(l, r));
        ASSERT_EQ(l, expected[2 * i]) << i;
        ASSERT_EQ(r, expected[2 * i + 1]) << i;
    }

    // 8-bit and float copies made by sox: the top byte of each sample, and the float value.
    SoundFileReader b;
    ASSERT_TRUE(b.Open(Path("values8.wav"), 44100, false, true));
    SoundFileReader fl;
    ASSERT_TRUE(fl.Open(Path("valuesf.wav"), 44100, false, true));
    const std::vector<Frame> bytes = ReadAll(b), floats = ReadAll(fl);
    ASSERT_EQ(bytes.size(), 20011u);
    ASSERT_EQ(floats.size(), 20011u);
    for (std::size_t i = 0; i < 20011; ++i) {
        // sox may round or dither to 8 bits: within one 8-bit step of the 16-bit value.
        ASSERT_NEAR(bytes[i].l, expected[2 * i] / 32768.0f, 1.0f / 128 + 1e-6f) << i;
        // Multiplying by 128 must give a whole number, so each 8-bit sample lands exactly on the
        // 8-bit grid with no added fraction.
        ASSERT_EQ(std::fmod(bytes[i].l * 128.0f, 1.0f), 0.0f) << i;
        ASSERT_EQ(floats[i].l, expected[2 * i] / 32768.0f) << i;
        ASSERT_EQ(floats[i].r, expected[2 * i + 1] / 32768.0f) << i;
    }
}

TEST_F(SoundFileReaderTest, MonoAt22050BecomesStereoAt48000) {
    SoundFileReader reader;
    ASSERT_TRUE(reader.Open(Path("mono22050.wav"), 48000, false, true));
    // 55125 * 48000 / 22050 = 120000 frames.
    EXPECT_EQ(reader.TargetFrames(), 55125u * 48000u / 22050u);
    const std::vector<Frame> frames = ReadAll(reader);
    ASSERT_EQ(frames.size(), reader.TargetFrames());
    double worst = 0.0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].l, frames[i].r) << i;
        // Away from the ends the resampled sine follows the ideal one at full level.
        if (i > 200 && i + 200 < frames.size())
            worst = std::max(worst, std::abs(frames[i].l - SineAt(1000.0, 0.5, i, 48000)));
    }
    EXPECT_LT(worst, 2e-3);

    SoundFileReader mp3;
    ASSERT_TRUE(mp3.Open(Path("mono22050.mp3"), 48000, false, false));
    // The MP3 has to give the same 120000 frames as the WAV, so decoder padding is gone before
    // resampling.
    EXPECT_EQ(mp3.TargetFrames(), 120000u);
    std::size_t n = 0;
    std::int16_t l = 0, r = 0;
    while (mp3.ReadFrame16(l, r)) {
        ASSERT_EQ(l, r);
        ++n;
    }
    EXPECT_EQ(n, 120000u);
}

// Only the first of six channels carries the 0.5 sine. Left must reach above 0.3, and right must
// stay under 1e-3.
TEST_F(SoundFileReaderTest, MoreChannelsAreMixedDownToStereo) {
    for (const char* file : {"six.wav", "six.ogg"}) {
        SCOPED_TRACE(file);
        SoundFileReader reader;
        ASSERT_TRUE(reader.Open(Path(file), 44100, false, true));
        EXPECT_EQ(reader.Channels(), 6);
        double left = 0.0, right = 0.0;
        for (const Frame& f : ReadAll(reader)) {
            left = std::max(left, std::abs(static_cast<double>(f.l)));
            right = std::max(right, std::abs(static_cast<double>(f.r)));
        }
        // The front left channel reaches the left side only.
        EXPECT_GT(left, 0.3);
        EXPECT_LT(right, 1e-3);
    }
}

// A looping reader goes on with the file's first frame after its last, through the resampler
// too: the output stays on the ideal sine across every loop point.
TEST_F(SoundFileReaderTest, LoopingIsGapless) {
    // The tolerances run 1e-4 for a straight copy (16-bit rounding is about 1.5e-5), 2e-3 when
    // resampled, and 0.02 for lossy codecs.
    struct Case {
        const char* file;
        unsigned rate;
        double tolerance;
    } cases[] = {{"loop.wav", 44100, 1e-4}, {"loop.wav", 48000, 2e-3}, {"loop.wav", 22050, 2e-3},
                 {"loop.ogg", 44100, 0.02}, {"loop.mp3", 44100, 0.02}, {"loop.mp3", 48000, 0.02},
                 {"loop.opus", 48000, 0.02}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.rate));
        SoundFileReader reader;
        ASSERT_TRUE(reader.Open(Path(c.file), c.rate, true, true));
        // The file lasts one second, so the output length in frames equals the target rate: 48000
        // at 48 kHz.
        ASSERT_EQ(reader.TargetFrames(), c.rate); // one second
        // Three whole passes plus 777 frames cross three seams and end part-way through a pass.
        const std::vector<Frame> frames = ReadN(reader, 3 * c.rate + 777);
        // Left is 0.5 sin, right -0.25 sin of 441 Hz: whole periods in every second.
        double worst = 0.0, worstStep = 0.0, stepAtSeam = 0.0;
        // Indexing from 200 skips the resampler start-up while keeping i - 1 valid.
        for (std::size_t i = 200; i < frames.size(); ++i) {
            worst = std::max(worst, std::abs(frames[i].l - SineAt(441.0, 0.5, i, c.rate)));
            // The right channel is -0.25 sin, so adding the ideal 0.25 sin leaves only the error.
            worst = std::max(worst, std::abs(frames[i].r + SineAt(441.0, 0.25, i, c.rate)));
            const double step = std::abs(frames[i].l - frames[i - 1].l);
            // A multiple of the rate is the first frame of a new pass. A click there would show as
            // a step larger than any step elsewhere; 5 % slack is allowed.
            if (i % c.rate == 0)
                stepAtSeam = std::max(stepAtSeam, step);
            else
                worstStep = std::max(worstStep, step);
        }
        EXPECT_LT(worst, c.tolerance);
        EXPECT_LE(stepAtSeam, worstStep * 1.05);
    }

    // Without resampling a lossless loop repeats the file sample for sample.
    SoundFileReader reader;
    ASSERT_TRUE(reader.Open(Path("loop.wav"), 44100, true, true));
    const std::vector<Frame> frames = ReadN(reader, 3 * 44100);
    for (std::size_t i = 44100; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].l, frames[i % 44100].l) << i;
        ASSERT_EQ(frames[i].r, frames[i % 44100].r) << i;
    }
}

// A short loop read at its own rate repeats from memory after its first pass: the frames are
// the decoded ones, and seeking into the copy lands where a fresh reader's seek lands.
TEST_F(SoundFileReaderTest, ShortLoopRepeatsFromMemory) {
    // Each file is read at 44100, its own rate, with looping on.
    for (const char* file : {"loop.ogg", "loop.mp3", "loop.wav"}) {
        SCOPED_TRACE(file);
        SoundFileReader reader;
        ASSERT_TRUE(reader.Open(Path(file), 44100, true, true));
        // Each one-second fixture gives 44100 frames.
        const auto length = static_cast<std::size_t>(reader.TargetFrames());
        const std::vector<Frame> frames = ReadN(reader, 3 * length + 100);
        // Three passes have been read, so the reader must now be playing from memory.
        EXPECT_TRUE(reader.PlaysFromMemory());
        for (std::size_t i = length; i < frames.size(); ++i) {
            ASSERT_EQ(frames[i].l, frames[i % length].l) << i;
            ASSERT_EQ(frames[i].r, frames[i % length].r) << i;
        }
        // Each seek on the reader is compared with a seek on a freshly opened reader. 50000 lies
        // past the 44100-frame length, and both must still agree.
        for (std::uint64_t target :
             {std::uint64_t{0}, std::uint64_t{12345}, std::uint64_t{50000}}) {
            SoundFileReader fresh;
            ASSERT_TRUE(fresh.Open(Path(file), 44100, true, true));
            ASSERT_TRUE(fresh.SeekFrame(target));
            ASSERT_TRUE(reader.SeekFrame(target));
            const std::vector<Frame> a = ReadN(reader, 2 * length);
            const std::vector<Frame> b = ReadN(fresh, 2 * length);
            for (std::size_t i = 0; i < a.size(); ++i) {
                ASSERT_EQ(a[i].l, b[i].l) << target << " " << i;
                ASSERT_EQ(a[i].r, b[i].r) << target << " " << i;
            }
        }
        // Rewind must restart at the stored copy's first frame.
        ASSERT_TRUE(reader.Rewind());
        EXPECT_EQ(ReadN(reader, 1)[0].l, frames[0].l);
    }
    // Resampled loops keep decoding: the resampler runs on across the seam.
    SoundFileReader resampled;
    // At 48000 the file is resampled, so the reader must still be decoding after three passes.
    ASSERT_TRUE(resampled.Open(Path("loop.ogg"), 48000, true, true));
    ReadN(resampled, 3 * static_cast<std::size_t>(resampled.TargetFrames()));
    EXPECT_FALSE(resampled.PlaysFromMemory());
}

// A file rewound at its end or part-way plays again from its first frame, the same frames,
// with and without a change of rate.
TEST_F(SoundFileReaderTest, RewindRepeatsTheFileFromItsStart) {
    // FLAC is read at 48000, so rewinding is also checked through the resampler.
    for (const auto& [file, rate] : {std::pair{"values.wav", 44100u}, std::pair{"sine.ogg", 44100u},
                                     std::pair{"sine.flac", 48000u}}) {
        SCOPED_TRACE(file);
        SoundFileReader reader;
        ASSERT_TRUE(reader.Open(Path(file), rate, false, true));
        // No limit is needed here, because these readers do not loop.
        auto readAll = [&] {
            std::vector<Frame> frames;
            Frame f;
            while (reader.ReadFrame(f.l, f.r))
                frames.push_back(f);
            return frames;
        };
        const std::vector<Frame> first = readAll();
        ASSERT_EQ(first.size(), reader.TargetFrames());
        ASSERT_TRUE(reader.Rewind());
        // A part-way read leaves buffered, decoded frames, which the next Rewind has to discard.
        ReadN(reader, 12345); // part-way: the decoder has frames the reader has not taken
        ASSERT_TRUE(reader.Rewind());
        const std::vector<Frame> again = readAll();
        ASSERT_EQ(again.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            ASSERT_EQ(again[i].l, first[i].l) << i;
            ASSERT_EQ(again[i].r, first[i].r) << i;
        }
    }
}

// Rewind and SeekFrame continue exactly where an uninterrupted read would be.
TEST_F(SoundFileReaderTest, RewindAndSeekMatchAnUninterruptedRead) {
    struct Case {
        const char* file;
        unsigned rate;
        bool loop;
        double tolerance;
    } cases[] = {{"sine.wav", 44100, false, 0.0},   {"mono22050.wav", 48000, false, 1e-5},
                 {"sine.ogg", 44100, false, 1e-6},  {"sine.mp3", 44100, false, 1e-6},
                 {"sine.flac", 48000, false, 1e-5}, {"loop.wav", 44100, true, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.rate));
        SoundFileReader reader;
        ASSERT_TRUE(reader.Open(Path(c.file), c.rate, c.loop, true));
        // The looping case reads three passes, so seek targets past one length exist.
        const std::size_t total = c.loop ? 3 * reader.TargetFrames() : reader.TargetFrames();
        const std::vector<Frame> all = ReadN(reader, total);
        ASSERT_TRUE(reader.Rewind());
        const std::vector<Frame> again = ReadN(reader, 12345);
        for (std::size_t i = 0; i < again.size(); ++i)
            ASSERT_EQ(again[i].l, all[i].l) << i;
        // Any target, where the two rates meet or not: the frames after the seek are those of
        // the uninterrupted read from the target on (a resampled file lands on the same
        // frames whichever way it was started).
        int checked = 0;
        // At 44100 the targets are 44100, 66150, 7, 88211, 1, 333 and 44199. The seeks follow one
        // another without a rewind, so some of them jump backwards.
        for (std::uint64_t target :
             {std::uint64_t{c.rate}, std::uint64_t{3 * c.rate / 2}, std::uint64_t{7},
              std::uint64_t{c.rate * 2 + 11}, std::uint64_t{1}, std::uint64_t{333},
              std::uint64_t{c.rate + 99}}) {
            // Targets whose 3000-frame window would run past the end of `all` are skipped. At
            // least five must remain checked.
            if (target + 3000 > total)
                continue;
            ++checked;
            ASSERT_TRUE(reader.SeekFrame(target));
            const std::vector<Frame> after = ReadN(reader, 3000);
            double worst = 0.0;
            for (std::size_t i = 0; i < after.size(); ++i)
                worst =
                    std::max(worst, std::abs(static_cast<double>(after[i].l) - all[target + i].l));
            EXPECT_LE(worst, c.tolerance) << "seek to " << target;
        }
        EXPECT_GE(checked, 5);
    }
}

TEST_F(SoundFileReaderTest, NonLoopingReaderEndsAfterASeekNearTheEnd) {
    SoundFileReader reader;
    ASSERT_TRUE(reader.Open(Path("sine.wav"), 44100, false, true));
    // This seek leaves exactly 10 frames to deliver.
    ASSERT_TRUE(reader.SeekFrame(145530 - 10));
    EXPECT_EQ(ReadAll(reader).size(), 10u);
    // A seek past the end still returns true but delivers nothing, and Rewind afterwards restores
    // the full 145530 frames.
    ASSERT_TRUE(reader.SeekFrame(200000));
    EXPECT_TRUE(ReadAll(reader).empty());
    ASSERT_TRUE(reader.Rewind());
    EXPECT_EQ(ReadAll(reader).size(), 145530u);
}

TEST_F(SoundFileReaderTest, ReadBlockDeliversWholeBuffersAndFollowsReadFrame) {
    for (bool asFloat : {true, false}) {
        SCOPED_TRACE(asFloat ? "float" : "16-bit");
        // Both layouts fill a block of the same size: 5000 float frames at 8 bytes each, or 10000
        // 16-bit frames at 4 bytes each.
        const unsigned perBlock = asFloat ? 5000 : 10000;
        SoundFileReader a, b;
        ASSERT_TRUE(a.Open(Path("sine.wav"), 48000, false, asFloat));
        ASSERT_TRUE(b.Open(Path("sine.wav"), 48000, false, asFloat));
        std::vector<Frame> expected = ReadAll(a);
        // 145530 frames at 44.1 kHz resample to 158400 frames at 48 kHz.
        ASSERT_EQ(expected.size(), b.TargetFrames());

        std::vector<std::uint8_t> block(SoundFileReader::kBlockBytes);
        // After 123 single frames, the first ReadBlock starts mid-buffer but must still return a
        // whole block. 158277 frames then remain: 31 full float blocks plus 3277, or 15 full
        // 16-bit blocks plus 8277.
        std::vector<Frame> got = ReadN(b, 123); // leaves part of the buffer unread
        std::vector<unsigned> sizes;
        for (unsigned n; (n = b.ReadBlock(block.data())) > 0;) {
            sizes.push_back(n);
            for (unsigned k = 0; k < n; ++k) {
                Frame f{};
                if (asFloat) {
                    // A float block is left then right, 8 bytes per frame.
                    std::memcpy(&f, block.data() + 8 * k, 8);
                } else {
                    std::int16_t s[2];
                    // A 16-bit block holds two int16 per frame. Exact equality with reader a means
                    // ReadFrame on a 16-bit reader gives int16 / 32768.
                    std::memcpy(s, block.data() + 4 * k, 4);
                    f = {s[0] / 32768.0f, s[1] / 32768.0f};
                }
                got.push_back(f);
            }
        }
        ASSERT_GE(sizes.size(), 3u);
        // Only the last block may be short.
        for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
            EXPECT_EQ(sizes[i], perBlock);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].l, expected[i].l) << i;
            ASSERT_EQ(got[i].r, expected[i].r) << i;
        }
    }
}

TEST_F(SoundFileReaderTest, ReadingDoesNotAllocate) {
    for (const char* file : {"loop.wav", "loop.ogg", "loop.mp3"}) {
        SCOPED_TRACE(file);
        SoundFileReader reader;
        ASSERT_TRUE(reader.Open(Path(file), 48000, true, true));
        std::vector<std::uint8_t> block(SoundFileReader::kBlockBytes);
        // The counter is zeroed and armed only around the reads, so allocations made by Open are
        // not counted.
        allocation_counter::Count() = 0;
        allocation_counter::Armed() = true;
        float l = 0.0f, r = 0.0f;
        std::int16_t l16 = 0, r16 = 0;
        bool ok = true;
        for (int i = 0; i < 3 * 48000; ++i) // three loop points, many refills
            ok = reader.ReadFrame(l, r) && reader.ReadFrame16(l16, r16) && ok;
        ok = reader.ReadBlock(block.data()) > 0 && ok;
        // The counter is disarmed before the EXPECT lines, whose failure messages allocate.
        allocation_counter::Armed() = false;
        EXPECT_TRUE(ok);
        EXPECT_EQ(allocation_counter::Count().load(), 0);
    }
}

TEST_F(SoundFileReaderTest, UnreadableFilesFailQuietly) {
    // The inputs are a missing file, text content, a directory and an empty string. Every query on
    // the failed reader must report false or zero.
    for (const std::string& path :
         {Path("missing.wav"), Path("text.wav"), s_dir.string(), std::string()}) {
        SCOPED_TRACE(path);
        SoundFileReader reader;
        EXPECT_FALSE(reader.Open(path, 44100, true, true));
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(reader.TargetFrames(), 0u);
        float l = 1.0f, r = 1.0f;
        EXPECT_FALSE(reader.ReadFrame(l, r));
        EXPECT_EQ(l, 0.0f);
        EXPECT_EQ(r, 0.0f);
        EXPECT_FALSE(reader.Rewind());
        EXPECT_FALSE(reader.SeekFrame(10));
        EXPECT_EQ(SoundFileReader::GetFileSeconds(path), 0.0);
    }
    // A valid file without frames opens and ends at once, looping or not.
    WriteWav16(s_dir / "empty.wav", 44100, 2, {});
    // With looping on, a file with zero frames must still end at once rather than loop forever.
    for (bool loop : {false, true}) {
        SoundFileReader reader;
        ASSERT_TRUE(reader.Open(Path("empty.wav"), 48000, loop, true));
        EXPECT_EQ(reader.TargetFrames(), 0u);
        float l = 1.0f, r = 1.0f;
        EXPECT_FALSE(reader.ReadFrame(l, r));
        EXPECT_EQ(l, 0.0f);
    }
    // A valid file with no frames formats as zero time.
    EXPECT_EQ(SoundFileReader::FormatDuration(Path("empty.wav")), "00:00:00.000");
    // A reader that failed to open can still open a good file.
    SoundFileReader reader;
    EXPECT_FALSE(reader.Open(Path("missing.wav"), 44100, false, true));
    // A reader whose open has failed can still open another file.
    EXPECT_TRUE(reader.Open(Path("loop.wav"), 44100, false, true));
    EXPECT_EQ(reader.TargetFrames(), 44100u);
    // After Close, reads fail as they do before any open.
    reader.Close();
    float l = 1.0f, r = 1.0f;
    EXPECT_FALSE(reader.ReadFrame(l, r));
}

TEST_F(SoundFileReaderTest, FormatDurationText) {
    // An empty path gives empty text, while a missing file gives zeros. For long.wav, 61.25 s
    // becomes 00:01:01.250.
    EXPECT_EQ(SoundFileReader::FormatDuration(""), "");
    EXPECT_EQ(SoundFileReader::FormatDuration(Path("mono22050.wav")), "00:00:02.500");
    EXPECT_EQ(SoundFileReader::FormatDuration(Path("long.wav")), "00:01:01.250");
    EXPECT_EQ(SoundFileReader::FormatDuration(Path("missing.wav")), "00:00:00.000");
}

TEST_F(SoundFileReaderTest, InstalledLengthQueryMeasuresSegmentsMedia) {
    FileLengthQuery query;
    // The free GetFileSeconds below is answered by the query installed here.
    SetMediaLengthQuery(&query);
    EXPECT_DOUBLE_EQ(GetFileSeconds(Path("mono22050.wav")), 2.5);
    EXPECT_DOUBLE_EQ(GetFileSeconds(Path("sine.mp3")), 145530.0 / 44100.0);
    EXPECT_EQ(GetFileSeconds(Path("missing.wav")), 0.0);
    EXPECT_EQ(GetFileSeconds(""), 0.0);

    // A file that changes is measured again.
    const std::string path = Path("changing.wav");
    // 8000 samples at 8000 Hz mono make 1 s. The rewrite with 12000 samples makes 1.5 s, so a
    // stale stored length would fail.
    WriteWav16(path, 8000, 1, std::vector<std::int16_t>(8000));
    EXPECT_DOUBLE_EQ(GetFileSeconds(path), 1.0);
    WriteWav16(path, 8000, 1, std::vector<std::int16_t>(12000));
    EXPECT_DOUBLE_EQ(GetFileSeconds(path), 1.5);
    // The query is uninstalled so no later test reaches this local object after it is destroyed.
    SetMediaLengthQuery(nullptr);
}

} // namespace
