// Audio options (keys, defaults, load and save through a map-backed store), the start-up check
// of the library versions, and the spectrum bars. Expected bar indexes are worked out by hand
// from the bar formula; nothing here needs a sound device.
#include "../../model/TestSupport.h"

#include "audio/device/AudioOptions.h"
#include "audio/device/LibraryVersions.h"
#include "audio/device/OptionsStore.h"
#include "audio/device/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {

// In-memory IOptionsStore: values holds the latest text per key, and order records every write in
// sequence (a key written twice appears twice), so a test can check the order in which SaveOptions
// writes.
class MapStore : public IOptionsStore {
public:
    // A missing key returns false and leaves text untouched; with an empty store every read fails,
    // which is how the defaults test sees the constructed values.
    bool ReadString(const std::string& name, std::string& text) const override {
        auto it = values.find(name);
        if (it == values.end())
            return false;
        text = it->second;
        return true;
    }
    // Overwrites any earlier text for the key and still appends the name to order.
    void WriteString(const std::string& name, const std::string& text) override {
        values[name] = text;
        order.push_back(name);
    }
    std::map<std::string, std::string> values;
    std::vector<std::string> order;
};

} // namespace

// The store is empty, so LoadOptions finds no key and every field keeps its default.
TEST(AudioOptions, NothingStoredKeepsTheDefaults) {
    MapStore store;
    AudioOptions options;
    LoadOptions(options, store);
    EXPECT_EQ(options.recordingDevice, -1);
    EXPECT_DOUBLE_EQ(options.recordingLevel, 0.75);
    EXPECT_EQ(options.recordingChannelsType, 0);
    EXPECT_EQ(options.playbackDevice, -1);
    EXPECT_EQ(options.burningDevice, 0);
    EXPECT_EQ(options.exportFormatType, 1); // MP3
    EXPECT_EQ(options.exportCompress, 3);   // 192 kbit/s
    EXPECT_EQ(options.exportSampleType, 0); // 16 bits
    EXPECT_EQ(options.qualityType, 2);
    EXPECT_EQ(options.videoMonitor, 0);
    // qualityType 2 is the third entry of the rate table in StoredQualityChoosesTheRate, 44100.
    EXPECT_EQ(SampleRate(options), 44100u);
    // exportCompress 3 indexes the bitrate texts directly, so the default compression names the
    // 192 kbit/s entry.
    EXPECT_STREQ(kBitrateTexts[options.exportCompress], "Moderate size/quality (192 kbps)");
}

// Every field is set to a value other than its default, so each written key can be told apart from
// a default.
TEST(AudioOptions, SaveWritesEveryKeyInOrderAsDecimalText) {
    AudioOptions options;
    options.recordingDevice = 2;
    // 0.755 is written as "75", so whatever lies below a whole percent is lost and reloads as
    // 0.75.
    options.recordingLevel = 0.755;
    options.recordingChannelsType = 1;
    options.playbackDevice = 0;
    options.burningDevice = 1;
    options.exportFormatType = 2;
    options.exportCompress = 6;
    options.exportSampleType = 3;
    options.qualityType = 5;
    options.videoMonitor = 1;
    options.exportLoudness = 3;
    MapStore store;
    SaveOptions(options, store);
    const std::vector<std::string> keys = {
        "OptionsRecordingDevice", "OptionsRecordingLevel",   "OptionsRecordingChannelsType",
        "OptionsPlaybackDevice",  "OptionsBurningDevice",    "OptionsExportFormatType",
        "OptionsExportCompress",  "OptionsExportSampleType", "OptionsQualityType",
        "OptionsVideoMonitor",    "OptionsExportLoudness"};
    // SaveOptions writes all eleven keys, each once, in this exact sequence.
    EXPECT_EQ(store.order, keys);
    const std::vector<std::string> values = {"2", "75", "1", "0", "1", "2",
                                             "6", "3",  "5", "1", "3"};
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store.values[keys[i]], values[i]) << keys[i];

    // Reloading the saved store shows that the texts parse back: quality 5 gives 96000 and
    // playback device 0 survives.
    AudioOptions loaded;
    LoadOptions(loaded, store);
    EXPECT_EQ(loaded.qualityType, 5);
    EXPECT_EQ(SampleRate(loaded), 96000u);
    EXPECT_DOUBLE_EQ(loaded.recordingLevel, 0.75);
    EXPECT_EQ(loaded.playbackDevice, 0);
}

TEST(AudioOptions, RecordingLevelIsStoredInWholePercent) {
    MapStore store;
    store.values["OptionsRecordingLevel"] = "60";
    AudioOptions options;
    LoadOptions(options, store);
    EXPECT_DOUBLE_EQ(options.recordingLevel, 0.6);
    // Every stored percentage comes back unchanged, even where n / 100 × 100 falls below n.
    for (int percent = 0; percent <= 100; ++percent) {
        // Each percent from 0 to 100 is loaded, saved into a fresh store and compared as text;
        // ASSERT stops at the first percent that does not come back unchanged.
        store.values["OptionsRecordingLevel"] = std::to_string(percent);
        LoadOptions(options, store);
        MapStore saved;
        SaveOptions(options, saved);
        ASSERT_EQ(saved.values["OptionsRecordingLevel"], std::to_string(percent));
    }
}

// Quality indexes 0 to 5 pick the rates in this table, and QualityIndexOfRate must map each rate
// back to its index.
TEST(AudioOptions, StoredQualityChoosesTheRate) {
    const unsigned rates[] = {11025, 22050, 44100, 48000, 88200, 96000};
    for (int quality = 0; quality < 6; ++quality) {
        MapStore store;
        store.values["OptionsQualityType"] = std::to_string(quality);
        AudioOptions options;
        LoadOptions(options, store);
        EXPECT_EQ(SampleRate(options), rates[quality]);
        EXPECT_EQ(QualityIndexOfRate(SampleRate(options)), quality);
    }
}

// Each case stores one unusable text under one key; the whole saved map is compared with the saved
// defaults, so the bad value must leave every option at its default.
TEST(AudioOptions, UnusableStoredValuesKeepTheDefault) {
    struct Case {
        const char* key;
        const char* text;
    };
    // The rejected values sit just past accepted ones: compress 7 where 6 saves, format 4 and
    // loudness 4 where 2 and 3 save, level 101 percent, device -2 where -1 is the default, video
    // monitor 2; the rest are trailing text, empty, non-numeric, a fraction and a number too large
    // for a 32-bit int.
    const Case cases[] = {
        {"OptionsQualityType", "9"},      {"OptionsQualityType", "-1"},
        {"OptionsQualityType", "3x"},     {"OptionsQualityType", ""},
        {"OptionsExportCompress", "7"},   {"OptionsExportFormatType", "4"},
        {"OptionsExportLoudness", "4"},   {"OptionsExportSampleType", "abc"},
        {"OptionsRecordingLevel", "101"}, {"OptionsRecordingLevel", "0.5"},
        {"OptionsPlaybackDevice", "-2"},  {"OptionsRecordingDevice", "99999999999"},
        {"OptionsVideoMonitor", "2"},
    };
    for (const Case& c : cases) {
        MapStore store;
        store.values[c.key] = c.text;
        AudioOptions options;
        LoadOptions(options, store);
        MapStore saved;
        SaveOptions(options, saved);
        MapStore defaults;
        // The defaults go through the same SaveOptions, so both sides are compared as stored text.
        SaveOptions(AudioOptions{}, defaults);
        EXPECT_EQ(saved.values, defaults.values) << c.key << " = \"" << c.text << "\"";
    }
    // Blanks around a number are accepted.
    MapStore store;
    // Quality 3 selects 48000, so the surrounding blanks were skipped.
    store.values["OptionsQualityType"] = " 3 ";
    AudioOptions options;
    LoadOptions(options, store);
    EXPECT_EQ(SampleRate(options), 48000u);
}

// Built 2.26.5: 2.26.0 passes although its patch is lower, 2.30.1 passes with a newer minor,
// 2.24.9 fails on an older minor, and 3.0.0 and 1.26.5 fail on the major.
TEST(LibraryVersions, CompatibilityNeedsTheSameMajorAndANewerMinor) {
    const std::uint32_t built = PackVersion(2, 26, 5);
    EXPECT_TRUE(IsCompatibleVersion(built, PackVersion(2, 26, 0)));
    EXPECT_TRUE(IsCompatibleVersion(built, PackVersion(2, 30, 1)));
    EXPECT_FALSE(IsCompatibleVersion(built, PackVersion(2, 24, 9)));
    EXPECT_FALSE(IsCompatibleVersion(built, PackVersion(3, 0, 0)));
    EXPECT_FALSE(IsCompatibleVersion(built, PackVersion(1, 26, 5)));
}

// messages records any message box, so an empty list shows that no error was raised while the
// linked libraries passed.
TEST(LibraryVersions, TheLibrariesThisProgramRunsWithPass) {
    RecordingMessageBox messages;
    const auto checks = AudioLibraryChecks();
    ASSERT_GE(checks.size(), 4u);
    EXPECT_EQ(checks[0].library, "SDL2");
    EXPECT_TRUE(CheckLibraryVersions(checks));
    EXPECT_TRUE(messages.shown.empty());
}

// Both the first and second checks are broken, yet only one message is shown: checking stops at
// the first mismatch.
TEST(LibraryVersions, TheFirstMismatchStopsWithItsMessage) {
    RecordingMessageBox messages;
    auto checks = AudioLibraryChecks();
    checks[0].linked = PackVersion(3, 0, 0); // a different major version of SDL
    checks[1].linked = 0;
    EXPECT_FALSE(CheckLibraryVersions(checks));
    ASSERT_EQ(messages.shown.size(), 1u);
    const MessageRequest& m = messages.shown[0];
    EXPECT_EQ(m.caption, "Audio Library");
    EXPECT_EQ(m.headline, "Found a problem in the audio system (unexpected library version).");
    EXPECT_EQ(m.text, "Please re-install the software. If you still get this error message, "
                      "please contact us.\n\nThe program will close now.");
    EXPECT_EQ(m.icon, MessageIcon::Stop);
    EXPECT_EQ(m.buttons, MB_OK);

    checks = AudioLibraryChecks();
    // Moving the linked value by 1 << 16 away from the expected one makes the fourth check fail,
    // and its headline carries the mixer's own suffix.
    checks[3].linked = checks[3].expected + (1 << 16);
    EXPECT_FALSE(CheckLibraryVersions(checks));
    EXPECT_EQ(messages.LastHeadline(),
              "Found a problem in the audio system (unexpected mixer version).");

    // A library registered later (the synthesizer) is checked after the built-in ones.
    RegisterLibraryVersionCheck({"synth", PackVersion(2, 3, 0), PackVersion(1, 1, 0),
                                 " (unexpected synthesizer version)."});
    // The synthesizer's two versions differ in major, so its check fails even though it comes last
    // in the list.
    checks = AudioLibraryChecks();
    EXPECT_EQ(checks.back().library, "synth");
    EXPECT_FALSE(CheckLibraryVersions(checks));
    EXPECT_EQ(messages.LastHeadline(),
              "Found a problem in the audio system (unexpected synthesizer version).");
}

TEST(Spectrum, BarsTakeTheLoudestOfTheirBins) {
    // kBins zeros, so only the bins set below can light a bar.
    std::vector<float> m(SpectrumAnalyzer::kBins, 0.0f);
    double bars[24];
    // Bins 1..63 map to bars trunc(((i - 1) / 63)^0.65 × 24): bin 1 → 0, bin 12 → 7,
    // bin 63 → 23. Bins from 64 up are not shown.
    m[1] = 0.5f;     // (2 × 0.5)^0.35 = 1
    m[12] = 0.0625f; // (0.125)^0.35
    m[63] = 4.0f;    // capped at 1
    m[100] = 0.5f;   // ignored
    SpectrumBars(m.data(), bars, 24);
    EXPECT_DOUBLE_EQ(bars[0], 1.0);
    EXPECT_NEAR(bars[7], std::pow(0.125, 0.35), 1e-6);
    EXPECT_DOUBLE_EQ(bars[23], 1.0);
    // Exactly three bars are above zero: bin 100 lights nothing and the zero bins stay dark.
    int lit = 0;
    for (double b : bars)
        lit += b > 0.0;
    EXPECT_EQ(lit, 3);
    // Bins 11 and 12 share bar 7; the larger wins.
    m[11] = 0.25f;
    // Bin 11 gives (2 × 0.25)^0.35 = 0.5^0.35, which beats bin 12's 0.125^0.35 for bar 7.
    SpectrumBars(m.data(), bars, 24);
    EXPECT_NEAR(bars[7], std::pow(0.5, 0.35), 1e-6);
}

TEST(Spectrum, AFullScaleSineOnABinReadsHalf) {
    SpectrumAnalyzer analyzer;
    std::vector<float> samples(SpectrumAnalyzer::kPoints);
    std::vector<float> m(SpectrumAnalyzer::kBins);
    for (int k = 0; k < SpectrumAnalyzer::kPoints; ++k)
        samples[k] = static_cast<float>(std::sin(2 * std::numbers::pi * 20 * k / 512.0));
    analyzer.Magnitudes(samples.data(), m.data());
    // The Hann window halves a bin-centred sine's peak, so a full-scale sine reads 0.5 and each
    // neighbour reads 0.25.
    EXPECT_NEAR(m[20], 0.5, 1e-4);
    EXPECT_NEAR(m[19], 0.25, 1e-4); // the Hann window's neighbours
    EXPECT_NEAR(m[21], 0.25, 1e-4);
    EXPECT_LT(m[40], 1e-4);
    EXPECT_LT(m[0], 1e-4);
}
