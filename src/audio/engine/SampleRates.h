#pragma once
// The sample rates a session can be rendered at, in the order of the quality options.

constexpr unsigned kSampleRates[] = {11025, 22050, 44100, 48000, 88200, 96000};
constexpr int kSampleRateCount = 6;
