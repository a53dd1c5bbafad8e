// The orchestra tab's preview synthesizer over the generated soundfont (soundfont_data target):
// rendered offline through its device callback and compared with MidiSynth driven by hand with
// the same events at the same frames; its failure messages; one run on SDL's dummy device.

#include "../../model/TestSupport.h"
#include "Sf2File.h"
#include "Sf2Subset.h"

#include "audio/device/AudioDevice.h"
#include "audio/device/InstrumentPreview.h"
#include "music/MidiSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr std::uint32_t kBlock = 2048; // the device's buffer at 44100 Hz
constexpr int kStrings = 23;           // sustained until released

std::string SoundfontPath() {
    return std::string(VARNU_BINARY_DIR) + "/data/Soundfonts/Varnu Studio.sf2";
}

std::vector<float> Pull(InstrumentPreview& preview, std::uint32_t frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    bool ended = false;
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t n = std::min(kBlock, frames - done);
        EXPECT_EQ(preview.FillStream(reinterpret_cast<std::uint8_t*>(&out[2 * done]), n * 8, ended),
                  n * 8);
        done += n;
    }
    EXPECT_FALSE(ended);
    return out;
}

double Peak(const std::vector<float>& x, std::size_t firstFrame, std::size_t lastFrame) {
    double peak = 0.0;
    for (std::size_t i = 2 * firstFrame; i < std::min(x.size(), 2 * lastFrame); ++i)
        peak = std::max(peak, std::abs(static_cast<double>(x[i])));
    return peak;
}

class InstrumentPreviewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(SoundfontPath())); }
    RecordingMessageBox m_messages;
};

// Key 60 at ⌊volume × 127⌋, released exactly two seconds later, whatever the device's blocks.
TEST_F(InstrumentPreviewTest, SoundsKey60ForTwoSeconds) {
    InstrumentPreview preview;
    ASSERT_TRUE(preview.OpenOffline(kRate, SoundfontPath()));
    preview.Play(kStrings, 0.8);
    const auto heard = Pull(preview, 5 * kRate);

    MidiSynth reference;
    ASSERT_TRUE(reference.Open(SoundfontPath(), kRate));
    std::vector<float> expected(2 * 5 * kRate);
    reference.Event(0, MidiSynth::kEventProgram, kStrings);
    reference.Event(0, MidiSynth::kEventNote, 60 + 256 * 101);
    reference.Render(expected.data(), 2 * kRate);
    reference.Event(0, MidiSynth::kEventNote, 60);
    reference.Render(expected.data() + 4 * kRate, 3 * kRate);

    EXPECT_GT(Peak(heard, kRate, 2 * kRate), 0.02);
    EXPECT_LT(Peak(heard, 4 * kRate, 5 * kRate), Peak(heard, kRate, 2 * kRate) / 100);
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(m_messages.shown.empty());
}

// Releasing ends the note at once; a new preview first releases the one before.
TEST_F(InstrumentPreviewTest, ReleaseAndANewSelectionEndTheNote) {
    InstrumentPreview preview;
    ASSERT_TRUE(preview.OpenOffline(kRate, SoundfontPath()));
    preview.Play(kStrings, 1.0);
    Pull(preview, kRate / 2);
    preview.Release();
    const auto released = Pull(preview, 3 * kRate);
    EXPECT_LT(Peak(released, 2 * kRate, 3 * kRate), 1e-3);

    preview.Play(kStrings, 1.0);
    Pull(preview, kRate / 2);
    preview.Play(0, 1.0); // piano: strings must not keep sounding under it
    Pull(preview, kRate / 2);
    preview.Play(0, 0.0); // velocity 0: a release only
    const auto after = Pull(preview, 3 * kRate);
    EXPECT_LT(Peak(after, 2 * kRate, 3 * kRate), 1e-3);
}

TEST_F(InstrumentPreviewTest, FailuresShowTheirMessageAndLeaveThePreviewClosed) {
    // A soundfont with drum kits only: it loads, but holds no instrument.
    Sf2File full, kitsOnly;
    std::string error;
    ASSERT_TRUE(full.Read(SoundfontPath(), error)) << error;
    kitsOnly.m_info = {
        {"ifil", std::string("\x02\x00\x01\x00", 4)}, {"isng", "EMU8000"}, {"INAM", "Kits"}};
    ASSERT_TRUE(Sf2Subset::Build(full, {{128, 0, 128, 0, "Standard"}}, kitsOnly, error)) << error;
    const std::string kitsPath = testing::TempDir() + "preview-kits-only.sf2";
    ASSERT_TRUE(kitsOnly.Write(kitsPath, error)) << error;

    const struct {
        std::string path;
        const char* headline;
    } cases[] = {{"/nonexistent/Varnu Studio.sf2", InstrumentPreview::kFontInitFailed},
                 {kitsPath, InstrumentPreview::kFontSetFailed}};
    for (const auto& c : cases) {
        m_messages.shown.clear();
        InstrumentPreview preview;
        EXPECT_FALSE(preview.OpenOffline(kRate, c.path));
        EXPECT_FALSE(preview.IsOpen());
        ASSERT_EQ(m_messages.shown.size(), 1u) << c.path;
        EXPECT_EQ(m_messages.shown[0].caption, "Music Settings");
        EXPECT_EQ(m_messages.shown[0].headline, c.headline);
        EXPECT_EQ(m_messages.shown[0].text, "Please conatact us.");
        preview.Play(0, 1.0); // ignored
        EXPECT_LT(Peak(Pull(preview, kBlock), 0, kBlock), 1e-9);
    }
    std::filesystem::remove(kitsPath);

    m_messages.shown.clear();
    AudioDevice notInitialised;
    InstrumentPreview preview;
    EXPECT_FALSE(preview.Open(notInitialised, SoundfontPath()));
    EXPECT_FALSE(preview.IsOpen());
    EXPECT_EQ(m_messages.LastHeadline(), InstrumentPreview::kStartFailed);
}

// On a device the stream runs by itself: SDL's dummy driver pulls at real-time pace.
TEST_F(InstrumentPreviewTest, PlaysOnTheOutputDevice) {
    AudioDevice device;
    ASSERT_TRUE(device.Init(-1, kRate));
    InstrumentPreview preview;
    ASSERT_TRUE(preview.Open(device, SoundfontPath()));
    preview.Play(0, 0.9);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    preview.Release();
    preview.Close();
    EXPECT_FALSE(preview.IsOpen());
    EXPECT_TRUE(m_messages.shown.empty());
    device.Free();
}

} // namespace
