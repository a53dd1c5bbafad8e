#pragma once
// Export format values as the options store them, and the two conversions the export dialog and
// the sound editor use: a sample rate to its quality index, a file name to its format index.
// Pure functions, any thread.

#include <string>

enum ExportFormatType : int {
    kFormatWav = 0,
    kFormatMp3 = 1,
    kFormatOgg = 2,
    kFormatFlac = 3,
    kFormatOther = 4
};

/// FLAC carries 16 and 24-bit samples: the sample type a FLAC file is written with when
/// `sampleType` is asked for (32-bit and float become 24-bit).
int FlacSampleType(int sampleType);

enum ExportSampleType : int {
    kSampleInt16 = 0,
    kSampleInt24 = 1,
    kSampleInt32 = 2,
    kSampleFloat = 3
};

/// MP3/OGG bit rates in kbit/s for the bitrate indexes 0..6.
constexpr int kExportBitrates[] = {112, 128, 160, 192, 224, 256, 320};
constexpr int kExportBitrateCount = 7;

/// The bit rate (kbit/s) of a bitrate index; indexes outside 0..6 are clamped into it.
int BitrateOfIndex(int bitrateIndex);

/// The bit rate (kbit/s) that `format` really carries at `sampleRate` when `kbps` is asked for:
/// `kbps` itself where the format allows it, else the nearest rate it allows (MP3 at 22050 Hz
/// tops out at 160 kbit/s, at 11025 Hz at 64; Vorbis has limits of its own at low rates).
/// WAV and other formats give `kbps` back.
int CarriedBitrateKbps(int format, unsigned sampleRate, int kbps);

/// The note shown when CarriedBitrateKbps differs from what was asked for, for example "MP3 at
/// 11025 Hz cannot carry 112 kbit/s: 64 kbit/s is used instead."; empty when it does not.
std::string BitrateNotice(int format, unsigned sampleRate, int kbps);

/// 11025 → 0, 22050 → 1, 44100 → 2, 48000 → 3, 88200 → 4, 96000 → 5, any other rate → 6.
int QualityIndexOfRate(unsigned rate);

/// The format of a file name by its extension, ignoring case: "wav" → 0, "mp3" → 1, "ogg" → 2,
/// "flac" → 3, anything else (or no extension) → 4.
int FormatOfFileName(const std::string& path);
