// File encoder: WAV files are read back with libsndfile and compared sample by sample with the
// rounding and clipping worked out here; MP3 and OGG files are decoded by the ffmpeg tool and
// checked for duration, dominant frequency and bit rate. Nothing to regenerate: inputs are sines.
#include "audio/io/FileEncoder.h"
#include "audio/io/ExportFormat.h"
#include "audio/io/PcmConvert.h"

#include "../../model/TempFolder.h"
#include "../../model/TestSupport.h"
#include "../EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string CreateFailed(const std::string& folder) {
    return "Failed to create the encoder stream.\n\nPlease make sure that the folder:\n" + folder +
           "\nwas not removed or renamed by mistake.";
}

std::vector<float> SineFrames(SineSource& source, unsigned frames) {
    std::vector<float> v(static_cast<std::size_t>(frames) * 2);
    source.PullFrames(v.data(), frames);
    return v;
}

// Writes `frames` in uneven pieces (including an empty one) and closes the file.
bool Encode(const std::string& path, int format, int bitrateIndex, int sampleType, unsigned rate,
            const std::vector<float>& frames, bool largeFile = false) {
    FileEncoder encoder;
    if (!encoder.Start(path, 2, format, bitrateIndex, sampleType, rate, largeFile, true))
        return false;
    const unsigned total = static_cast<unsigned>(frames.size() / 2);
    const unsigned first = std::min(777u, total);
    return encoder.Write(frames.data(), first) && encoder.Write(frames.data(), 0) &&
           encoder.Write(frames.data() + 2 * first, total - first) && encoder.Close();
}

// Independent reference: round to nearest (ties to even), clip to the integer range.
std::int64_t Quantise(float x, int bits) {
    const double scale = std::ldexp(1.0, bits - 1);
    const double v = std::nearbyint(static_cast<double>(x) * scale);
    return static_cast<std::int64_t>(std::clamp(v, -scale, scale - 1.0));
}

struct WavCase {
    int sampleType;
    int bits; // 0: float
    int subFormat;
};

class WavRoundTrip : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavRoundTrip, SineReadsBackSampleExact) {
    const WavCase c = GetParam();
    TempFolder dir;
    RecordingMessageBox messages;
    SineSource sine(22050, 44100, 997.0, 0.9);
    const std::vector<float> input = SineFrames(sine, 22050);
    const std::string path = dir / "sine.wav";
    ASSERT_TRUE(Encode(path, kFormatWav, 0, c.sampleType, 44100, input));
    EXPECT_TRUE(messages.shown.empty());

    const WavContents w = ReadWav(path);
    ASSERT_EQ(w.info.frames, 22050);
    EXPECT_EQ(w.info.channels, 2);
    EXPECT_EQ(w.info.samplerate, 44100);
    EXPECT_EQ(w.info.format, SF_FORMAT_WAV | c.subFormat);
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (c.bits == 0) {
            ASSERT_EQ(w.floats[i], input[i]) << "sample " << i;
        } else {
            ASSERT_EQ(w.ints[i] >> (32 - c.bits), Quantise(input[i], c.bits)) << "sample " << i;
        }
    }
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"sine.wav"});
}

INSTANTIATE_TEST_SUITE_P(SampleTypes, WavRoundTrip,
                         ::testing::Values(WavCase{kSampleInt16, 16, SF_FORMAT_PCM_16},
                                           WavCase{kSampleInt24, 24, SF_FORMAT_PCM_24},
                                           WavCase{kSampleInt32, 32, SF_FORMAT_PCM_32},
                                           WavCase{kSampleFloat, 0, SF_FORMAT_FLOAT}));

// Full scale, beyond full scale (must saturate, not wrap) and rounding at the last bit.
TEST(FileEncoderWav, RoundsAndClipsAtFullScale) {
    struct Edge {
        int sampleType;
        float in;
        std::int64_t out; // for float files: the value times 1000
    };
    const float lsb16 = 1.0f / 32768, lsb24 = 1.0f / 8388608;
    const Edge edges[] = {
        {kSampleInt16, 1.0f, 32767},          {kSampleInt16, -1.0f, -32768},
        {kSampleInt16, 1.5f, 32767},          {kSampleInt16, -3.0f, -32768},
        {kSampleInt16, 0.5f, 16384},          {kSampleInt16, 0.7f * lsb16, 1},
        {kSampleInt16, -0.7f * lsb16, -1},    {kSampleInt16, -0.3f * lsb16, 0},
        {kSampleInt16, 1.5f * lsb16, 2},      {kSampleInt16, 2.5f * lsb16, 2},
        {kSampleInt24, 1.0f, 8388607},        {kSampleInt24, -1.0f, -8388608},
        {kSampleInt24, 2.0f, 8388607},        {kSampleInt24, 0.25f, 2097152},
        {kSampleInt24, 1.5f * lsb24, 2},      {kSampleInt24, -0.7f * lsb24, -1},
        {kSampleInt32, 1.0f, 2147483647},     {kSampleInt32, -1.0f, -2147483648LL},
        {kSampleInt32, 0.5f, 1073741824},     {kSampleInt32, 0.99999994f, 2147483520},
        {kSampleInt32, -3.0f, -2147483648LL}, {kSampleFloat, 1.5f, 1500},
        {kSampleFloat, -2.0f, -2000},
    };
    TempFolder dir;
    for (const Edge& e : edges) {
        const std::string path = dir / "edge.wav";
        ASSERT_TRUE(Encode(path, kFormatWav, 0, e.sampleType, 48000, {e.in, -e.in}));
        const WavContents w = ReadWav(path);
        const int bits = e.sampleType == kSampleInt24 ? 24 : e.sampleType == kSampleInt32 ? 32 : 16;
        if (e.sampleType == kSampleFloat) {
            EXPECT_EQ(std::lround(w.floats.at(0) * 1000), e.out) << e.in;
        } else {
            EXPECT_EQ(w.ints.at(0) >> (32 - bits), e.out) << "type " << e.sampleType << " " << e.in;
        }
    }
    // The 16-bit samples handed to the MP3 and OGG encoders follow the same rule.
    EXPECT_EQ(FloatToPcm16(1.25f), 32767);
    EXPECT_EQ(FloatToPcm16(-1.25f), -32768);
    EXPECT_EQ(FloatToPcm16(std::nanf("")), 0);
}

TEST(FileEncoderWav, LargeFileIsWrittenAsRf64) {
    TempFolder dir;
    SineSource sine(4410, 44100);
    const auto frames = SineFrames(sine, 4410);
    for (bool large : {false, true}) {
        const std::string path = dir / (large ? "large.wav" : "plain.wav");
        ASSERT_TRUE(Encode(path, kFormatWav, 0, kSampleInt24, 44100, frames, large));
        EXPECT_EQ(ReadBytes(path).substr(0, 4), large ? "RF64" : "RIFF");
        const WavContents w = ReadWav(path);
        EXPECT_EQ(w.info.format & SF_FORMAT_TYPEMASK, large ? SF_FORMAT_RF64 : SF_FORMAT_WAV);
        EXPECT_EQ(w.info.frames, 4410);
    }
}

TEST(FileEncoderWav, LargeFileTest) {
    struct Case {
        std::uint64_t frames;
        int sampleType;
        bool large;
    };
    const Case cases[] = {
        {2ULL * 3600 * 96000, kSampleInt32, true},  // 5,529,600,000 bytes
        {2ULL * 3600 * 44100, kSampleInt16, false}, // 1,270,080,000 bytes
        {1000000000ULL, kSampleInt16, false},       // exactly 4,000,000,000
        {1000000001ULL, kSampleInt16, true},
        {666666667ULL, kSampleInt24, true}, // 4,000,000,002
        {666666666ULL, kSampleInt24, false},
        {500000001ULL, kSampleFloat, true},
        {24ULL * 3600 * 96000, kSampleFloat, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLargeFile(c.frames, c.sampleType), c.large) << c.frames << " " << c.sampleType;
}

TEST(FileEncoderRefusal, CompressedAbove48000IsRefusedBeforeAnyFile) {
    TempFolder dir;
    for (int format : {kFormatMp3, kFormatOgg}) {
        for (unsigned rate : {88200u, 96000u}) {
            RecordingMessageBox messages;
            FileEncoder encoder;
            EXPECT_FALSE(encoder.Start(dir / "x.mp3", 2, format, 3, 0, rate, false, true));
            ASSERT_EQ(messages.shown.size(), 1u);
            const MessageRequest& m = messages.shown[0];
            EXPECT_EQ(m.caption, "File Encoder");
            EXPECT_EQ(m.headline, "Cannot use sample rates higher than 48000 in compressed "
                                  "formats (MP3 and OGG).");
            EXPECT_EQ(m.text, "Please select Options from the top toolbar and set the sample "
                              "rate (quality) or export format");
            EXPECT_EQ(m.icon, MessageIcon::Exclamation);
            EXPECT_TRUE(FilesIn(dir.Path()).empty());
        }
    }
    // WAV takes every rate.
    RecordingMessageBox messages;
    SineSource sine(960, 96000);
    EXPECT_TRUE(Encode(dir / "hi.wav", kFormatWav, 3, 0, 96000, SineFrames(sine, 960)));
    EXPECT_TRUE(messages.shown.empty());
}

TEST(FileEncoderFailures, StartFailuresLeaveNothingBehind) {
    TempFolder dir;
    {
        RecordingMessageBox messages;
        FileEncoder encoder;
        EXPECT_FALSE(encoder.Start(dir / "missing/x.wav", 2, kFormatWav, 0, 0, 44100, false, true));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "File Encoder");
        // The real folder and the system's own text, not a fixed folder and a number.
        EXPECT_EQ(messages.shown[0].headline, CreateFailed(dir / "missing"));
        EXPECT_EQ(messages.shown[0].text, std::strerror(ENOENT));
    }
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// Replacing a file keeps its permissions, and a link is written through to its target.
TEST(FileEncoderTarget, KeepsTheModeAndWritesThroughALink) {
    TempFolder dir;
    const std::string file = dir / "private.wav";
    std::ofstream(file) << "old";
    ::chmod(file.c_str(), 0600);
    ::symlink("private.wav", (dir / "link.wav").c_str());
    for (const std::string& path : {file, dir / "link.wav"}) {
        SCOPED_TRACE(path);
        RecordingMessageBox messages;
        SineSource sine(4410, 44100);
        EXPECT_TRUE(Encode(path, kFormatWav, 3, 0, 44100, SineFrames(sine, 4410)));
        EXPECT_TRUE(messages.shown.empty());
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_GT(st.st_size, 4410 * 4);
        ASSERT_EQ(::lstat((dir / "link.wav").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    }
    EXPECT_EQ(FilesIn(dir.Path()).size(), 2u);
}

// A run killed by SIGKILL leaves its locked part file behind; the next export to the folder
// removes such leftovers of this user, but never the part file of an export that still runs.
TEST(FileEncoderTarget, StartRemovesPartFilesOfKilledRuns) {
    TempFolder dir;
    const std::string stale = dir / ".varnu-export-0badf00d.part";
    std::ofstream(stale) << std::string(100000, 'x');
    const std::string fresh = dir / ".varnu-export-12345678.part";
    std::ofstream(fresh) << "just created by another export";
    const std::string other = dir / ".someone-else.part";
    std::ofstream(other) << "not ours";
    // The stale one has not changed for a minute.
    const timespec old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);

    RecordingMessageBox messages;
    FileEncoder running;
    ASSERT_TRUE(running.Start(dir / "a.wav", 2, kFormatWav, 0, 0, 44100, false, true));
    std::vector<std::string> files = FilesIn(dir.Path());
    EXPECT_EQ(std::count(files.begin(), files.end(), ".varnu-export-0badf00d.part"), 0);
    EXPECT_EQ(std::count(files.begin(), files.end(), ".varnu-export-12345678.part"), 1);
    EXPECT_EQ(std::count(files.begin(), files.end(), ".someone-else.part"), 1);
    ASSERT_EQ(files.size(), 3u);

    // A second export into the folder leaves the first one's part file alone, however old.
    std::string runningPart;
    for (const std::string& f : files)
        if (f != ".varnu-export-12345678.part" && f != ".someone-else.part")
            runningPart = dir / f;
    ASSERT_EQ(::utimensat(AT_FDCWD, runningPart.c_str(), old, 0), 0);
    FileEncoder second;
    ASSERT_TRUE(second.Start(dir / "b.wav", 2, kFormatWav, 0, 0, 44100, false, true));
    EXPECT_TRUE(std::filesystem::exists(runningPart));
    std::vector<float> frames(2 * 1000, 0.1f);
    EXPECT_TRUE(running.Write(frames.data(), 1000));
    EXPECT_TRUE(running.Close());
    EXPECT_TRUE(second.Close());
    EXPECT_TRUE(messages.shown.empty());
}

TEST(FileEncoder, OggTakesTheNearestBitRateVorbisAcceptsAtLowRates) {
    // Vorbis cannot reach 112 kbit/s in stereo at 11025 Hz, nor 320 kbit/s at 22050 Hz.
    for (auto [rate, index] : {std::pair{11025u, 0}, std::pair{22050u, 6}}) {
        TempFolder dir;
        RecordingMessageBox messages;
        FileEncoder encoder;
        ASSERT_TRUE(encoder.Start(dir / "x.ogg", 2, kFormatOgg, index, 0, rate, false, true))
            << rate;
        std::vector<float> silence(2 * 4096, 0.25f);
        EXPECT_TRUE(encoder.Write(silence.data(), 4096));
        EXPECT_TRUE(encoder.Close());
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(FilesIn(dir.Path()).size(), 1u);
    }
}

TEST(FileEncoderFailures, WriteWithoutStartAndCloseWithoutStart) {
    RecordingMessageBox messages;
    FileEncoder encoder;
    const float frame[2] = {0.0f, 0.0f};
    EXPECT_TRUE(encoder.Write(frame, 0));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(encoder.Write(frame, 1));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].headline, "Failed to write to the encoder.");
    EXPECT_EQ(messages.shown[0].text, "");
    EXPECT_TRUE(encoder.Close());
}

TEST(FileEncoderSafety, TargetAppearsOnlyAtCloseAndAbortKeepsTheOldFile) {
    TempFolder dir;
    const std::string path = dir / "take.wav";
    WriteBytes(path, "the previous take");
    SineSource sine(4410, 44100);
    const auto frames = SineFrames(sine, 4410);
    {
        FileEncoder encoder;
        ASSERT_TRUE(encoder.Start(path, 2, kFormatWav, 0, 0, 44100, false, true));
        ASSERT_TRUE(encoder.Write(frames.data(), 4410));
        EXPECT_EQ(ReadBytes(path), "the previous take");
        EXPECT_EQ(FilesIn(dir.Path()).size(), 2u); // the old file and the hidden part file
        encoder.Abort();
        EXPECT_EQ(ReadBytes(path), "the previous take");
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"take.wav"});
    }
    {
        FileEncoder encoder; // destroyed while open: abandoned the same way
        ASSERT_TRUE(encoder.Start(path, 2, kFormatMp3, 3, 0, 44100, false, true));
        ASSERT_TRUE(encoder.Write(frames.data(), 4410));
    }
    EXPECT_EQ(ReadBytes(path), "the previous take");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"take.wav"});

    ASSERT_TRUE(Encode(path, kFormatWav, 0, 0, 44100, frames));
    EXPECT_EQ(ReadWav(path).info.frames, 4410);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"take.wav"});
}

TEST(FileEncoderChannels, MonoFilesHaveOneChannel) {
    TempFolder dir;
    RecordingMessageBox messages;
    std::vector<float> mono(44100);
    for (unsigned i = 0; i < mono.size(); ++i)
        mono[i] = SineSource::Left(i, 44100, 440.0, 0.5);
    for (int format : {kFormatWav, kFormatOgg, kFormatMp3}) {
        const std::string path = dir / (format == kFormatWav   ? "m.wav"
                                        : format == kFormatOgg ? "m.ogg"
                                                               : "m.mp3");
        FileEncoder encoder;
        ASSERT_TRUE(encoder.Start(path, 1, format, 0, kSampleInt16, 44100, false, true));
        ASSERT_TRUE(encoder.Write(mono.data(), 44100));
        ASSERT_TRUE(encoder.Close());
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << path;
        sf_close(f);
        EXPECT_EQ(info.channels, 1) << path;
        if (format != kFormatMp3) { // libsndfile counts the MP3 encoder's padding too
            EXPECT_EQ(info.frames, 44100) << path;
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

// The sample rate in the header of an MP3 file's first frame (0 when none is found).
unsigned Mp3HeaderRate(const std::string& bytes) {
    static const unsigned kRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) != 0xFF || (b1 & 0xE0) != 0xE0)
            continue;
        const unsigned index = (static_cast<unsigned char>(bytes[i + 2]) >> 2) & 3;
        return index < 3 ? kRates[(b1 >> 3) & 3][index] : 0;
    }
    return 0;
}

// An MP3 file keeps the session's rate whatever the bit rate; a bit rate that MP3 cannot carry
// at that rate gives way to the nearest it can, and the note says so.
TEST(FileEncoder, Mp3KeepsTheSessionRateAndNamesABitRateItCannotCarry) {
    TempFolder dir;
    RecordingMessageBox messages;
    for (unsigned rate : {48000u, 44100u, 22050u, 11025u}) {
        for (int bitrateIndex : {0, 6}) {
            const unsigned frames = rate / 2;
            SineSource sine(frames, rate);
            const std::string path = dir / "rate.mp3";
            ASSERT_TRUE(Encode(path, kFormatMp3, bitrateIndex, 0, rate, SineFrames(sine, frames)));
            EXPECT_EQ(Mp3HeaderRate(ReadBytes(path)), rate) << rate << " " << bitrateIndex;
        }
    }
    struct Case {
        int format;
        unsigned rate;
        int kbps;
        const char* notice;
    };
    const Case cases[] = {
        {kFormatMp3, 48000, 112, ""},
        {kFormatMp3, 44100, 320, ""},
        {kFormatMp3, 22050, 160, ""},
        {kFormatMp3, 22050, 320,
         "MP3 at 22050 Hz cannot carry 320 kbit/s: 160 kbit/s is used instead."},
        {kFormatMp3, 11025, 112,
         "MP3 at 11025 Hz cannot carry 112 kbit/s: 64 kbit/s is used instead."},
        {kFormatOgg, 44100, 192, ""},
        {kFormatWav, 11025, 320, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitrateNotice(c.format, c.rate, c.kbps), c.notice) << c.rate << " " << c.kbps;
    // Vorbis has its own limits at low rates; the note names the rate the writer takes.
    const int oggLow = CarriedBitrateKbps(kFormatOgg, 11025, 320);
    EXPECT_LT(oggLow, 320);
    EXPECT_EQ(BitrateNotice(kFormatOgg, 11025, 320),
              "OGG at 11025 Hz cannot carry 320 kbit/s: " + std::to_string(oggLow) +
                  " kbit/s is used instead.");
    EXPECT_TRUE(messages.shown.empty());
}

struct CompressedCase {
    int format;
    unsigned rate;
    int bitrateIndex;
    int expectedKbps; // what the encoder can do at that rate
};

class CompressedRoundTrip : public ::testing::TestWithParam<CompressedCase> {};

TEST_P(CompressedRoundTrip, DecodesToTheSameToneAndLength) {
    if (!FfmpegAvailable())
        GTEST_SKIP() << "ffmpeg not installed";
    const CompressedCase c = GetParam();
    TempFolder dir;
    RecordingMessageBox messages;
    const unsigned frames = 5 * c.rate;
    SineSource sine(frames, c.rate, 1000.0, 0.5);
    const std::string path = dir / (c.format == kFormatMp3 ? "tone.mp3" : "tone.ogg");
    ASSERT_TRUE(Encode(path, c.format, c.bitrateIndex, 0, c.rate, SineFrames(sine, frames)));
    EXPECT_TRUE(messages.shown.empty());

    std::vector<float> decoded;
    ASSERT_TRUE(DecodeWithFfmpeg(path, c.rate, decoded));
    std::vector<float> left(decoded.size() / 2), right(decoded.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = decoded[2 * i], right[i] = decoded[2 * i + 1];
    // Gapless: the MP3 Info tag lets the decoder drop the encoder delay and padding. A wrong
    // input rate (22100 for 22050) would be 0.23 % off: 11 ms in 5 s, and 2.3 Hz at 1000 Hz.
    EXPECT_NEAR(static_cast<double>(left.size()), frames, c.rate / 1000.0) << "1 ms";
    EXPECT_NEAR(DominantFrequency(left, c.rate, c.rate, c.rate), 1000.0, 0.5);
    // Levels and channel order: left 0.5, right -0.25 (opposite phase).
    double peakLeft = 0.0, peakRight = 0.0, product = 0.0;
    for (std::size_t i = c.rate; i < 2 * c.rate; ++i) {
        peakLeft = std::max(peakLeft, std::fabs(static_cast<double>(left[i])));
        peakRight = std::max(peakRight, std::fabs(static_cast<double>(right[i])));
        product += static_cast<double>(left[i]) * right[i];
    }
    EXPECT_NEAR(peakLeft, 0.5, 0.03);
    EXPECT_NEAR(peakRight, 0.25, 0.03);
    EXPECT_LT(product, 0.0);

    // MP3 is constant bit rate; Vorbis aims at the rate on average and spends far less on a
    // plain sine, so it only has to stay below it.
    const double kbps = static_cast<double>(ReadBytes(path).size()) * 8 / 5.0 / 1000.0;
    if (c.format == kFormatMp3)
        EXPECT_NEAR(kbps, c.expectedKbps, c.expectedKbps * 0.05)
            << "bytes " << ReadBytes(path).size();
    else
        EXPECT_LT(kbps, c.expectedKbps * 1.05);
}

INSTANTIATE_TEST_SUITE_P(Formats, CompressedRoundTrip,
                         ::testing::Values(CompressedCase{kFormatMp3, 44100, 3, 192},
                                           CompressedCase{kFormatMp3, 22050, 1, 128},
                                           CompressedCase{kFormatMp3, 48000, 6, 320},
                                           CompressedCase{kFormatMp3, 11025, 0,
                                                          64}, // MPEG 2.5 tops out at 64
                                           CompressedCase{kFormatOgg, 44100, 3, 192},
                                           CompressedCase{kFormatOgg, 48000, 0, 112},
                                           CompressedCase{kFormatOgg, 22050, 2, 160}));

} // namespace
