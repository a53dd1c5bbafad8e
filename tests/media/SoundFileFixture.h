#pragma once
// Small sound files for the recorder and editor tests, written and read with libsndfile so that
// the checks do not go through the code under test.

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sound_fixture {

/// Writes interleaved 16-bit `samples` of `channels` channels at `rate` as a WAV file.
inline bool WriteWav16(const std::string& path, const std::vector<std::int16_t>& samples,
                       int channels, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

/// Writes interleaved float stereo `frames` at `rate` as a float WAV file.
inline bool WriteWavFloat(const std::string& path, const std::vector<float>& frames, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto count = static_cast<sf_count_t>(frames.size() / 2);
    const bool ok = sf_writef_float(file, frames.data(), count) == count;
    return sf_close(file) == 0 && ok;
}

struct Sound {
    int channels = 0;
    int rate = 0;
    int format = 0;             // SF_FORMAT_* of the container and samples
    std::vector<float> samples; // interleaved
    std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

/// Reads any file libsndfile knows (WAV, OGG, MP3 with libsndfile 1.1) as floats; an empty
/// result (channels 0) when it cannot.
inline Sound Read(const std::string& path) {
    Sound sound;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return sound;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.format = info.format;
    sound.samples.resize(static_cast<std::size_t>(info.frames) * info.channels);
    const sf_count_t read = sf_readf_float(file, sound.samples.data(), info.frames);
    sound.samples.resize(static_cast<std::size_t>(read) * info.channels);
    sf_close(file);
    return sound;
}

/// Reads a 16-bit file as its integer samples.
inline std::vector<std::int16_t> ReadShorts(const std::string& path, int& channels) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<std::int16_t> samples;
    channels = 0;
    if (!file)
        return samples;
    channels = info.channels;
    samples.resize(static_cast<std::size_t>(info.frames) * info.channels);
    const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
    samples.resize(static_cast<std::size_t>(read) * info.channels);
    sf_close(file);
    return samples;
}

} // namespace sound_fixture
