#pragma once
// Shared by the encoder and export tests: a sine renderer standing in for the mixer, file and
// folder helpers, decoding through the ffmpeg command-line tool, and a dominant-frequency scan.

#include "audio/engine/FrameSource.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// Left: a sine of `frequency` at `amplitude`; right: the same at half the amplitude and opposite
// sign, so swapped or mixed channels show. Frame i is computed from i alone.
class SineSource : public IFrameSource {
public:
    SineSource(std::uint64_t totalFrames, unsigned rate, double frequency = 1000.0,
               double amplitude = 0.8)
        : m_total(totalFrames), m_deliverable(totalFrames), m_rate(rate), m_frequency(frequency),
          m_amplitude(amplitude) {}

    static float Left(std::uint64_t i, unsigned rate, double f, double a) {
        return static_cast<float>(
            a * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / rate));
    }
    float LeftAt(std::uint64_t i) const { return Left(i, m_rate, m_frequency, m_amplitude); }
    float RightAt(std::uint64_t i) const { return -0.5f * LeftAt(i); }

    unsigned PullFrames(float* buffer, unsigned maxFrames) override {
        ++pulls;
        const std::uint64_t left = m_deliverable - m_position;
        const unsigned n =
            static_cast<unsigned>(std::min<std::uint64_t>({left, maxFrames, blockLimit}));
        for (unsigned k = 0; k < n; ++k, ++m_position) {
            buffer[2 * k] = LeftAt(m_position);
            buffer[2 * k + 1] = RightAt(m_position);
        }
        return n;
    }
    std::uint64_t GetTotalFrames() const override { return m_total; }

    void SetDeliverable(std::uint64_t frames) { m_deliverable = frames; }
    std::uint64_t Position() const { return m_position; }

    unsigned blockLimit = 1000000; // the most frames one pull returns
    int pulls = 0;

private:
    std::uint64_t m_total, m_deliverable, m_position = 0;
    unsigned m_rate;
    double m_frequency, m_amplitude;
};

inline std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct WavContents {
    SF_INFO info{};
    std::vector<int> ints;     // integer files: left-justified 32-bit samples
    std::vector<float> floats; // float files
};

inline WavContents ReadWav(const std::string& path) {
    WavContents c;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &c.info);
    if (!f)
        return c;
    const auto samples = static_cast<std::size_t>(c.info.frames * c.info.channels);
    if ((c.info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
        c.floats.resize(samples);
        sf_readf_float(f, c.floats.data(), c.info.frames);
    } else {
        c.ints.resize(samples);
        sf_readf_int(f, c.ints.data(), c.info.frames);
    }
    sf_close(f);
    return c;
}

inline bool FfmpegAvailable() {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (std::filesystem::exists(std::string(dir) + "ffmpeg"))
            return true;
    return false;
}

// Decodes `path` to interleaved stereo float samples at `rate` with the ffmpeg tool (started
// without a shell).
inline bool DecodeWithFfmpeg(const std::string& path, unsigned rate, std::vector<float>& out) {
    const std::string raw = path + ".decoded.f32";
    const std::string rateText = std::to_string(rate);
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v",  "error",  "-y", "-i",    path,
                                     "-ac",    "2",        "-ar", rateText, "-f", "f32le", raw};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    const std::string bytes = ReadBytes(raw);
    std::filesystem::remove(raw);
    out.resize(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), out.size() * sizeof(float), reinterpret_cast<char*>(out.data()));
    return true;
}

// Power of `frequency` in `x` (Goertzel).
inline double TonePower(const float* x, std::size_t n, double frequency, unsigned rate) {
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The strongest frequency of x[from, from + n) between 50 Hz and a quarter of the rate: a 5 Hz
// scan, then 0.1 Hz steps around the best coarse bin.
inline double DominantFrequency(const std::vector<float>& x, std::size_t from, std::size_t n,
                                unsigned rate) {
    auto best = [&](double lo, double hi, double step) {
        double bestF = lo, bestP = -1.0;
        for (double f = lo; f <= hi; f += step) {
            const double p = TonePower(x.data() + from, n, f, rate);
            if (p > bestP)
                bestP = p, bestF = f;
        }
        return bestF;
    };
    const double coarse = best(50.0, rate / 4.0, 5.0);
    return best(coarse - 5.0, coarse + 5.0, 0.1);
}
