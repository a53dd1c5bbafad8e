#pragma once
// The audio options of one program run: devices, recording level and channels, export format,
// bit rate and sample type, the session sample rate ("quality") and the video monitor. Loaded
// once when the document is created, saved when the options dialog closes; every playback,
// export and recording reads it anew. UI thread.

#include "audio/io/ExportFormat.h"

class IOptionsStore;

struct AudioOptions {
    int recordingDevice = -1;      // -1 = the default recording device, else a device index
    double recordingLevel = 0.75;  // input level 0..1
    int recordingChannelsType = 0; // 0 stereo, 1 mono left, 2 mono right
    int playbackDevice = -1;       // -1 = the system's default output, else a device index
    int burningDevice = 0;         // index of the CD writer
    int exportFormatType = kFormatMp3;
    int exportCompress = 3; // bitrate index 0..6 (3 = 192 kbit/s)
    int exportSampleType = kSampleInt16;
    int exportLoudness = 0; // loudness index 0..3 (0 = as mixed), see kExportLoudnessLufs
    int qualityType = 2;    // sample-rate index 0..5 (2 = 44100 Hz)
    int videoMonitor = 0;   // 0 primary, 1 secondary monitor
};

/// Setting names of the option fields.
namespace AudioOptionNames {
inline constexpr char RecordingDevice[] = "OptionsRecordingDevice";
inline constexpr char RecordingLevel[] = "OptionsRecordingLevel";
inline constexpr char RecordingChannelsType[] = "OptionsRecordingChannelsType";
inline constexpr char PlaybackDevice[] = "OptionsPlaybackDevice";
inline constexpr char BurningDevice[] = "OptionsBurningDevice";
inline constexpr char ExportFormatType[] = "OptionsExportFormatType";
inline constexpr char ExportCompress[] = "OptionsExportCompress";
inline constexpr char ExportSampleType[] = "OptionsExportSampleType";
inline constexpr char ExportLoudness[] = "OptionsExportLoudness";
inline constexpr char QualityType[] = "OptionsQualityType";
inline constexpr char VideoMonitor[] = "OptionsVideoMonitor";
} // namespace AudioOptionNames

/// Texts of the options dialog, by index.
inline constexpr const char* kQualityTexts[] = {
    "Low qualtiy 11025 Hz", "Medium quality 22050 Hz",      "CD quality 44100 Hz",
    "DVD quality 48000 Hz", "CD quality (double) 88200 Hz", "DVD quality (double) 96000 Hz"};
inline constexpr const char* kBitrateTexts[] = {
    "Smallest size (112 kbps)",         "Smaller size (128 kbps)", "Small size (160 kbps)",
    "Moderate size/quality (192 kbps)", "High quality (224 kbps)", "Higher quality (256 kbps)",
    "Highest quality (320 kbps)"};
inline constexpr const char* kFormatTexts[] = {"WAV", "MP3", "OGG", "FLAC"};
inline constexpr const char* kSampleTypeTexts[] = {"16 bits samples", "24 bits samples",
                                                   "32 bits samples", "Floating-point samples"};
inline constexpr const char* kExportLoudnessTexts[] = {"As mixed", "-14 LUFS (music streaming)",
                                                       "-16 LUFS (podcasts and streaming)",
                                                       "-23 LUFS (broadcast, EBU R128)"};
/// The integrated loudness of each loudness index (index 0: none); true peaks stay under
/// kExportTruePeakDbtp.
inline constexpr double kExportLoudnessLufs[] = {0.0, -14.0, -16.0, -23.0};
inline constexpr int kExportLoudnessCount = 4;
inline constexpr double kExportTruePeakDbtp = -1.0;
inline constexpr const char* kRecordingChannelsTexts[] = {"Stereo", "Mono Left", "Mono Right"};
inline constexpr const char* kVideoMonitorTexts[] = {"Display on primary monitor",
                                                     "Display on secondary monitor (if connected)"};

/// Reads every option present in `store` over the values in `options`. A stored value is a
/// decimal integer (the recording level in percent); a value that is not one, or lies outside
/// the field's range, leaves the field as it was.
void LoadOptions(AudioOptions& options, const IOptionsStore& store);
/// Writes every field as decimal text, the recording level as trunc(level × 100) (a level read
/// from "n" is written back as "n").
void SaveOptions(const AudioOptions& options, IOptionsStore& store);

/// The sample rate of the options' quality index; 44100 for an index outside the table.
unsigned SampleRate(const AudioOptions& options);
