/*
 * Writes 16-bit stereo PCM WAV files by hand behind a 44-byte header, builds sample buffers with a
 * square burst inside silence, runs an external program and reports its exit status. A gtest
 * environment sets SDL_AUDIODRIVER to dummy before the tests start.
 */
#include "MediaUiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace media_ui_test {

namespace {

// Little-endian, lowest byte first: 16 in two bytes is written as 0x10 then 0x00.
void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Chosen before main's tests run: no test here may reach a real sound card.
struct DummyAudio : ::testing::Environment {
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};
const auto* const kDummyAudio = ::testing::AddGlobalTestEnvironment(new DummyAudio);

} // namespace

void WriteWav16(const std::string& path, const std::vector<std::int16_t>& samples, unsigned rate) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own field: 36 more header bytes plus the data.
    PutLe(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 2, 2);
    PutLe(out, rate, 4);
    // Byte rate and block align follow from two channels of two bytes each: 44100 Hz gives 176400
    // bytes per second and 4 bytes per frame.
    PutLe(out, rate * 4, 4);
    PutLe(out, 4, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, bytes, 4);
    for (std::int16_t s : samples)
        PutLe(out, static_cast<std::uint16_t>(s), 2);
}

std::vector<std::int16_t> Burst(std::uint32_t frames, std::uint32_t burstFrom,
                                std::uint32_t burstTo, std::int16_t amplitude) {
    std::vector<std::int16_t> samples(frames * 2, 0);
    for (std::uint32_t f = burstFrom; f < burstTo && f < frames; ++f) {
        // The sign flips every 8 frames, a square wave with a 16-frame period; frames at or past
        // `frames` are never written.
        const std::int16_t s = (f / 8) % 2 ? amplitude : static_cast<std::int16_t>(-amplitude);
        samples[f * 2] = s;
        samples[f * 2 + 1] = s;
    }
    return samples;
}

bool RunTool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the program up on PATH; if it cannot start, false is returned without
    // waiting.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace media_ui_test
