#pragma once
// Helpers of the media window tests: sound files written sample by sample, the ffmpeg tool
// started with an argument vector, and the SDL "dummy" audio driver (silent capture at real-time
// pace, no sound card) chosen before any test opens a device.

#include <cstdint>
#include <string>
#include <vector>

namespace media_ui_test {

/// Writes a 16-bit stereo WAV file from interleaved samples.
void WriteWav16(const std::string& path, const std::vector<std::int16_t>& samples, unsigned rate);
/// `frames` frames: silence, then a full-scale-ish square burst over [burstFrom, burstTo).
std::vector<std::int16_t> Burst(std::uint32_t frames, std::uint32_t burstFrom,
                                std::uint32_t burstTo, std::int16_t amplitude = 20000);
/// Runs a program with arguments; true when it exited with 0.
bool RunTool(const std::vector<std::string>& arguments);

} // namespace media_ui_test
