#pragma once
// The level of a rendered or encoded file, read back through the program's own reader: a
// benchmark whose output is silent has measured nothing and must say so.

#include "audio/io/SoundFileReader.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bench_level {

/// RMS level over all frames of the file, read as stereo at 44100 Hz; 0 when it cannot be read.
inline double FileRms(const std::string& path) {
    SoundFileReader reader;
    if (!reader.Open(path, 44100, false, true))
        return 0.0;
    std::vector<float> block(SoundFileReader::kBlockBytes / sizeof(float));
    double sum = 0.0;
    std::uint64_t frames = 0;
    while (const unsigned n = reader.ReadBlock(block.data())) {
        for (unsigned i = 0; i < 2 * n; ++i)
            sum += static_cast<double>(block[i]) * block[i];
        frames += n;
    }
    return frames ? std::sqrt(sum / (2.0 * static_cast<double>(frames))) : 0.0;
}

} // namespace bench_level
