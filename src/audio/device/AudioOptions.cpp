/*
 * Reads and writes the audio options as text through an options store. One table pairs each
 * integer option's store name with a pointer to its AudioOptions member and its allowed range, so
 * loading and saving walk the same list. On load, an option keeps its current value when its text
 * is missing, blank, not a whole decimal number or out of range. The recording level is stored as
 * a whole percent and held as a fraction. SampleRate turns the quality index into a rate, falling
 * back to 44100 Hz.
 */
#include "audio/device/AudioOptions.h"

#include "audio/device/OptionsStore.h"
#include "audio/engine/SampleRates.h"

#include <charconv>
#include <string>

namespace {

// An integer option with the range the rest of the program can handle.
struct IntField {
    const char* name;
    int AudioOptions::*field;
    int minimum;
    int maximum;
};

// Upper bound for stored device numbers; playback and recording also allow -1 for the default
// device.
constexpr int kMaxDevice = 1 << 16;

const IntField kIntFields[] = {
    {AudioOptionNames::RecordingDevice, &AudioOptions::recordingDevice, -1, kMaxDevice},
    {AudioOptionNames::RecordingChannelsType, &AudioOptions::recordingChannelsType, 0, 2},
    {AudioOptionNames::PlaybackDevice, &AudioOptions::playbackDevice, -1, kMaxDevice},
    {AudioOptionNames::BurningDevice, &AudioOptions::burningDevice, 0, kMaxDevice},
    {AudioOptionNames::ExportFormatType, &AudioOptions::exportFormatType, 0, 3},
    {AudioOptionNames::ExportCompress, &AudioOptions::exportCompress, 0, kExportBitrateCount - 1},
    {AudioOptionNames::ExportSampleType, &AudioOptions::exportSampleType, 0, 3},
    {AudioOptionNames::QualityType, &AudioOptions::qualityType, 0, kSampleRateCount - 1},
    {AudioOptionNames::VideoMonitor, &AudioOptions::videoMonitor, 0, 1},
    {AudioOptionNames::ExportLoudness, &AudioOptions::exportLoudness, 0, kExportLoudnessCount - 1},
};

// The stored text as a decimal integer within [minimum, maximum]; surrounding blanks are allowed.
bool ParseInt(const IOptionsStore& store, const char* name, int minimum, int maximum, int& out) {
    std::string text;
    if (!store.ReadString(name, text))
        return false;
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // A leading plus is skipped because from_chars takes a minus sign but not a plus, so "+5"
    // reads as 5.
    if (*begin == '+')
        ++begin;
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Requiring ptr == end rejects trailing characters: " 12 " reads 12, but "12x" leaves the
    // option unchanged.
    if (ec != std::errc() || ptr != end || value < minimum || value > maximum)
        return false;
    out = value;
    return true;
}

} // namespace

void LoadOptions(AudioOptions& options, const IOptionsStore& store) {
    for (const IntField& f : kIntFields)
        ParseInt(store, f.name, f.minimum, f.maximum, options.*f.field);
    int percent = 0;
    if (ParseInt(store, AudioOptionNames::RecordingLevel, 0, 100, percent))
        options.recordingLevel = percent / 100.0;
}

void SaveOptions(const AudioOptions& options, IOptionsStore& store) {
    store.WriteString(AudioOptionNames::RecordingDevice, std::to_string(options.recordingDevice));
    // trunc(level × 100); the small allowance keeps a level read as n / 100 at n (0.29 × 100 is
    // 28.999999999999996), so loading and saving never walks the level down.
    store.WriteString(AudioOptionNames::RecordingLevel,
                      std::to_string(static_cast<int>(options.recordingLevel * 100 + 1e-9)));
    for (const IntField& f : kIntFields)
        if (f.field != &AudioOptions::recordingDevice)
            store.WriteString(f.name, std::to_string(options.*f.field));
}

unsigned SampleRate(const AudioOptions& options) {
    // An index outside the table gives 44100 instead of reading past the end of kSampleRates.
    if (options.qualityType < 0 || options.qualityType >= kSampleRateCount)
        return 44100;
    return kSampleRates[options.qualityType];
}
