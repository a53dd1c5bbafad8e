#include "audio/io/ExportFormat.h"

#include "audio/engine/SampleRates.h"

#include <algorithm>
#include <cctype>

int BitrateOfIndex(int bitrateIndex) {
    return kExportBitrates[std::clamp(bitrateIndex, 0, kExportBitrateCount - 1)];
}

int QualityIndexOfRate(unsigned rate) {
    for (int i = 0; i < kSampleRateCount; ++i)
        if (kSampleRates[i] == rate)
            return i;
    return kSampleRateCount;
}

int FormatOfFileName(const std::string& path) {
    // Only the last path component can carry the extension ("a.mp3/name" has none).
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return kFormatOther;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "wav")
        return kFormatWav;
    if (ext == "mp3")
        return kFormatMp3;
    if (ext == "ogg")
        return kFormatOgg;
    return kFormatOther;
}
