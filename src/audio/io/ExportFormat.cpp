/*
 * Turns export options into the values the writers and dialogs use. A bitrate index becomes
 * kbit/s, and an asked bit rate becomes one the codec carries at the sample rate: MP3 snaps to its
 * frame tables, Vorbis probes the encoder. A sample rate becomes its quality index, and a file
 * name becomes its format.
 */
#include "audio/io/ExportFormat.h"

#include "audio/engine/SampleRates.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

int BitrateOfIndex(int bitrateIndex) {
    // Clamping keeps the table read in range: -1 gives 112 and 9 gives 320.
    return kExportBitrates[std::clamp(bitrateIndex, 0, kExportBitrateCount - 1)];
}

namespace {

// The bit rates of each MPEG version's frames; LAME keeps MPEG 2.5 (below 16000 Hz) to 64.
constexpr int kMpeg1Bitrates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kMpeg2Bitrates[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int kMpeg25MaxBitrate = 64;

int NearestMp3Bitrate(unsigned sampleRate, int kbps) {
    // Below 32000 Hz the MPEG-2 table is used, capped at 160 from 16000 Hz and at 64 below that.
    // For example, at 11025 Hz an asked 112 gives 64, the closest entry not above the cap.
    const bool mpeg1 = sampleRate >= 32000;
    const int* table = mpeg1 ? kMpeg1Bitrates : kMpeg2Bitrates;
    const int maxKbps = mpeg1 ? 320 : sampleRate >= 16000 ? 160 : kMpeg25MaxBitrate;
    int best = table[0];
    // The tables ascend, so the loop stops at the cap. On a tie the lower rate wins, because only
    // a strictly closer entry replaces best.
    for (int i = 0; i < 14 && table[i] <= maxKbps; ++i)
        if (std::abs(table[i] - kbps) < std::abs(best - kbps))
            best = table[i];
    return best;
}

// Steps down, then up, in 8 kbit/s steps from the asked rate to the first that Vorbis accepts
// for stereo at the sample rate (managed average bit rate, as the writer sets it up).
int NearestVorbisBitrate(unsigned sampleRate, int kbps) {
    for (int step : {-8, 8}) {
        // Each probe sets up and frees a throwaway encoder info. If no rate from 8 to 500 is
        // accepted, the asked rate comes back unchanged.
        for (int rate = kbps; rate >= 8 && rate <= 500; rate += step) {
            vorbis_info info;
            vorbis_info_init(&info);
            const int result = vorbis_encode_setup_managed(&info, 2, static_cast<long>(sampleRate),
                                                           -1, rate * 1000L, -1);
            vorbis_info_clear(&info);
            if (result == 0)
                return rate;
        }
    }
    return kbps;
}

} // namespace

int CarriedBitrateKbps(int format, unsigned sampleRate, int kbps) {
    if (format == kFormatMp3)
        return NearestMp3Bitrate(sampleRate, kbps);
    if (format == kFormatOgg)
        return NearestVorbisBitrate(sampleRate, kbps);
    return kbps;
}

std::string BitrateNotice(int format, unsigned sampleRate, int kbps) {
    const int carried = CarriedBitrateKbps(format, sampleRate, kbps);
    if (carried == kbps)
        return {};
    char text[160];
    std::snprintf(text, sizeof text,
                  "%s at %u Hz cannot carry %d kbit/s: %d kbit/s is used instead.",
                  format == kFormatMp3 ? "MP3" : "OGG", sampleRate, kbps, carried);
    return text;
}

int QualityIndexOfRate(unsigned rate) {
    for (int i = 0; i < kSampleRateCount; ++i)
        if (kSampleRates[i] == rate)
            return i;
    // An unknown rate gives the count, one past the last index, so 32000 gives 6.
    return kSampleRateCount;
}

int FormatOfFileName(const std::string& path) {
    // Only the last path component can carry the extension ("a.mp3/name" has none).
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return kFormatOther;
    // A trailing dot gives an empty extension, which maps to kFormatOther.
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "wav")
        return kFormatWav;
    if (ext == "mp3")
        return kFormatMp3;
    if (ext == "ogg")
        return kFormatOgg;
    if (ext == "flac")
        return kFormatFlac;
    return kFormatOther;
}

int FlacSampleType(int sampleType) {
    return sampleType == kSampleInt16 ? kSampleInt16 : kSampleInt24;
}
