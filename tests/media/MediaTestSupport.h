#pragma once
// Helpers of the CD and video tests: WAV files written byte by byte, the ffmpeg command-line
// tool started with an argument vector to make small test videos, and a poll loop.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace media_test {

inline void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// A PCM WAV file with `channels`, `rate`, `bits` and the given sample bytes; `extraChunk` puts
/// a "LIST" chunk before the data.
inline void WriteWav(const std::string& path, const std::vector<std::uint8_t>& data, int channels,
                     unsigned rate, int bits, bool extraChunk = false) {
    std::vector<std::uint8_t> out;
    const std::vector<std::uint8_t> list = {'I', 'N', 'F', 'O', 'x'}; // odd size: padded
    const std::uint32_t listBytes = extraChunk ? 8 + 5 + 1 : 0;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLe(out, 4 + 24 + listBytes + 8 + data.size(), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * channels * bits / 8, 4);
    PutLe(out, channels * bits / 8, 2);
    PutLe(out, bits, 2);
    if (extraChunk) {
        out.insert(out.end(), {'L', 'I', 'S', 'T'});
        PutLe(out, list.size(), 4);
        out.insert(out.end(), list.begin(), list.end());
        out.push_back(0);
    }
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, data.size(), 4);
    out.insert(out.end(), data.begin(), data.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

/// 16-bit stereo samples of a pseudo-random but fixed pattern, `frames` frames.
inline std::vector<std::uint8_t> PatternSamples(std::size_t frames) {
    std::vector<std::uint8_t> data(frames * 4);
    std::uint32_t state = 12345;
    for (auto& b : data) {
        state = state * 214013u + 2531011u;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    return data;
}

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs ffmpeg quietly with `args`; true when it exited with 0.
inline bool RunFfmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Calls `poll` until `done` holds; gives up after many rounds (a hang is a failure, not a
/// timing check).
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done,
                      int rounds = 200000) {
    for (int i = 0; i < rounds; ++i) {
        poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

} // namespace media_test
