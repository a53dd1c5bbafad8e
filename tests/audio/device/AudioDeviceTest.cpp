// The output device layer over SDL's "dummy" driver (real-time pace, no sound) and its "disk"
// driver (writes what was handed to the device into a file, which is compared with the offline
// render of the same session sample for sample). Every playback runs under a watchdog, so a
// hang fails the test instead of stalling the run.
#include "../../model/TestSupport.h"
#include "../../support/AllocationCounter.h"
#include "../ToneSession.h"

#include "audio/device/AudioDevice.h"
#include "audio/device/AudioOptions.h"
#include "audio/device/BufferPlayer.h"
#include "audio/device/MonitorStream.h"
#include "audio/device/OutputStream.h"
#include "audio/device/PlaybackStream.h"
#include "audio/device/SoundFilePlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <numbers>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tone_session::StartInfo;

// Polls `done` every 10 ms for at most `seconds`.
bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Runs `body`; if it has not returned after `seconds`, the process ends with a failure.
void Watchdog(double seconds, const std::function<void()>& body) {
    auto task = std::async(std::launch::async, body);
    if (task.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::timeout) {
        std::fprintf(stderr, "hung for %.0f s\n", seconds);
        std::_Exit(3);
    }
    task.get();
}

std::vector<char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Index of the first sample whose magnitude exceeds `threshold`; size() when none does.
template <typename T> size_t FirstSound(const T* samples, size_t count, double threshold) {
    for (size_t i = 0; i < count; ++i)
        if (std::fabs(double(samples[i])) > threshold)
            return i;
    return count;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { UseDriver("dummy"); }
    void TearDown() override {
        if (!m_diskFile.empty())
            std::filesystem::remove(m_diskFile);
    }
    // Chooses SDL's driver for the next Init; "disk" writes into a fresh file.
    void UseDriver(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (std::string(driver) == "disk") {
            m_diskFile = (std::filesystem::temp_directory_path() /
                          ("varnu-disk-" + std::to_string(getpid()) + ".raw"))
                             .string();
            setenv("SDL_DISKAUDIOFILE", m_diskFile.c_str(), 1);
        }
    }

    RecordingMessageBox messages;
    CVarnuDoc doc;
    std::string m_diskFile;
};

} // namespace

TEST_F(DeviceTest, DevicesAreListedWithADefault) {
    const auto outputs = AudioDevice::OutputDevices();
    ASSERT_EQ(outputs.size(), 1u); // the dummy driver's one device
    EXPECT_FALSE(outputs[0].name.empty());
    EXPECT_TRUE(outputs[0].enabled);
    EXPECT_TRUE(outputs[0].isDefault);
    EXPECT_FALSE(AudioDevice::RecordingDevices().empty());
}

TEST_F(DeviceTest, InitOpensTheChosenDeviceOrFails) {
    AudioDevice device;
    ASSERT_TRUE(device.Init(-1, 48000));
    EXPECT_TRUE(device.IsInitialized());
    EXPECT_EQ(device.Rate(), 48000u);
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_EQ(device.BufferFrames(), 2048u);
    EXPECT_EQ(device.MinBufferMs(), 43u); // 2048 / 48000 s, rounded up
    ASSERT_TRUE(device.Init(0, 22050));
    EXPECT_EQ(device.BufferFrames(), 1024u);

    struct Case {
        int device;
        unsigned rate;
        AudioError error;
    };
    for (const Case& c :
         {Case{1, 44100, AudioError::BadDevice}, Case{-2, 44100, AudioError::BadArgument},
          Case{-1, 0, AudioError::BadArgument}}) {
        EXPECT_FALSE(device.Init(c.device, c.rate)) << c.device << " " << c.rate;
        EXPECT_FALSE(device.IsInitialized());
        EXPECT_EQ(device.LastError(), c.error);
    }
}

TEST_F(DeviceTest, NoDeviceIsToldButTheProgramGoesOn) {
    AudioDevice device;
    AudioOptions options;
    options.playbackDevice = 4;
    EXPECT_TRUE(device.InitAudioSystem(options));
    EXPECT_FALSE(device.IsInitialized());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Audio");
    EXPECT_EQ(messages.shown[0].headline, "Failed to initialize the playback device.");
    EXPECT_EQ(messages.shown[0].text, "Please set the correct device in the Options window.");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);

    EXPECT_FALSE(device.ReinitDevice(options));
    EXPECT_EQ(messages.shown.back().caption, "Options");
    EXPECT_EQ(messages.shown.back().headline, "Failed to initialize the playback device.");
    EXPECT_EQ(messages.shown.back().text, "");
    options.playbackDevice = -1;
    options.qualityType = 3;
    EXPECT_TRUE(device.ReinitDevice(options));
    EXPECT_EQ(device.Rate(), 48000u);
    EXPECT_EQ(messages.shown.size(), 2u);

    // Without a device every stream fails with the same code, and nothing is left running.
    device.Free();
    CAudioMixer mixer;
    PlaybackStream playback(device);
    tone_session::Build(doc, 10, 0.0, 0.5, 1000);
    EXPECT_FALSE(playback.Start(mixer, StartInfo(doc, 48000)));
    EXPECT_FALSE(mixer.IsRunning());
    EXPECT_FALSE(playback.IsPlaying());
    EXPECT_EQ(messages.shown.back().caption, "Audio Mixer");
    EXPECT_EQ(messages.shown.back().headline, "Failed to create a playback stream.");
    EXPECT_EQ(messages.shown.back().text,
              "Please check the playback device or set the correct device in the Options "
              "window.\n\nError code = 1");
}

TEST_F(DeviceTest, PlaybackAdvancesInRealTimeAndEndsWithTheSession) {
    AudioDevice device;
    ASSERT_TRUE(device.Init(-1, 44100));
    tone_session::Build(doc, 10, 0.0, 0.15, 1000); // 1.5 s of tone
    Watchdog(20, [&] {
        CAudioMixer mixer;
        PlaybackStream playback(device);
        ASSERT_TRUE(playback.Start(mixer, StartInfo(doc, 44100, 0.02)));
        EXPECT_TRUE(playback.IsPlaying());
        EXPECT_GE(playback.GetPlayPosition(), 0.2); // starts at 0.02 × 10 s
        const auto started = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(600ms);
        const double position = playback.GetPlayPosition();
        EXPECT_GT(position, 0.2 + 0.3);
        EXPECT_LT(position, 0.2 + 1.2);
        EXPECT_TRUE(mixer.IsRunning());
        EXPECT_TRUE(playback.CheckDevice());
        // 1.3 s of the segment remain: the mixer reports the end at real-time pace.
        ASSERT_TRUE(WaitFor([&] { return !mixer.IsRunning(); }, 5));
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_GT(took, 1.0);
        EXPECT_LT(took, 4.0);
        playback.Stop();
        EXPECT_FALSE(playback.IsPlaying());
        EXPECT_EQ(playback.GetLoad(), 0.0);
    });
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DeviceTest, MetersShowTheLevelsAndSpectrumOfAKnownTone) {
    tone_session::Build(doc, 10, 0.0, 1.0, 1000);
    const std::vector<float> reference = tone_session::Render(doc, 44100);
    const double peak = tone_session::Peak(reference, 0);
    ASSERT_GT(peak, 0.1);
    AudioDevice device;
    ASSERT_TRUE(device.Init(-1, 44100));
    Watchdog(20, [&] {
        CAudioMixer mixer;
        PlaybackStream playback(device);
        double bars[24];
        playback.GetSpectrum(bars, 24);
        EXPECT_EQ(*std::max_element(bars, bars + 24), 0.0); // not playing
        ASSERT_TRUE(playback.Start(mixer, StartInfo(doc, 44100)));
        std::this_thread::sleep_for(400ms);

        const std::uint32_t word = playback.GetLevelWord();
        EXPECT_NEAR((word & 0xFFFF) / 32768.0, peak, 0.005);
        EXPECT_NEAR((word >> 16) / 32768.0, tone_session::Peak(reference, 1), 0.005);
        std::this_thread::sleep_for(150ms);
        double left = 0, right = 0;
        playback.GetLevels(left, right);
        EXPECT_NEAR(left, peak, 0.005);

        // 1000 Hz lies between bins 11 and 12 (86.1 Hz apart), 0.39 bins from bin 12; both
        // fold into bar trunc((11 / 63)^0.65 × 24) = 7. Under the Hann window a sine of
        // amplitude A reads A / 2 × sinc(0.39) / (1 − 0.39²) = A / 2 × 0.906 there.
        playback.GetSpectrum(bars, 24);
        EXPECT_EQ(std::max_element(bars, bars + 24) - bars, 7);
        const double amplitude = (peak + tone_session::Peak(reference, 1)) / 2;
        EXPECT_NEAR(bars[7], std::pow(2 * amplitude / 2 * 0.906, 0.35), 0.02);
        EXPECT_LT(bars[0], 0.4 * bars[7]);
        EXPECT_LT(bars[20], 0.4 * bars[7]);

        // Some time was measured, and far from the overload that stops playback.
        const double load = playback.GetLoad();
        EXPECT_GT(load, 0.001);
        EXPECT_LT(load, 0.9);
        playback.Stop();
    });
}

TEST_F(DeviceTest, RepeatedStartAndStopNeverHangs) {
    AudioDevice device;
    ASSERT_TRUE(device.Init(-1, 44100));
    tone_session::Build(doc, 600, 0.0, 1.0, 440);
    Watchdog(60, [&] {
        CAudioMixer mixer;
        PlaybackStream playback(device);
        for (int i = 0; i < 25; ++i) {
            ASSERT_TRUE(playback.Start(mixer, StartInfo(doc, 44100, i / 25.0)));
            // Stop at once, inside the first callbacks, and after a few of them.
            std::this_thread::sleep_for(std::chrono::milliseconds((i % 5) * 25));
            if (i % 3 == 0) {
                ASSERT_TRUE(playback.Start(mixer, StartInfo(doc, 44100, 0.5))); // restarts
            }
            playback.Stop();
            ASSERT_FALSE(mixer.IsRunning());
        }
        // The device can also go while a playback runs; the next check stops it.
        ASSERT_TRUE(playback.Start(mixer, StartInfo(doc, 44100)));
        std::this_thread::sleep_for(100ms);
        device.Free();
        EXPECT_FALSE(playback.CheckDevice());
        EXPECT_FALSE(playback.IsPlaying());
        EXPECT_FALSE(mixer.IsRunning());
    });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Audio Mixer");
    EXPECT_EQ(messages.shown[0].headline, "The playback device is no longer available.");
}

TEST_F(DeviceTest, TheDeviceThreadNeverAllocates) {
    // A source that delivers a tone in uneven pieces, so that the stream asks several times per
    // block and pads the last piece.
    class Tone : public IStreamSource {
    public:
        std::uint32_t FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                                 bool& ended) noexcept override {
            auto* out = reinterpret_cast<float*>(buffer);
            const std::uint32_t frames = std::min<std::uint32_t>(bytes / 8, 700);
            for (std::uint32_t f = 0; f < frames; ++f, ++m_n)
                out[2 * f] = out[2 * f + 1] = static_cast<float>(0.5 * std::sin(0.1 * m_n));
            ended = m_n > 44100 * 10;
            ++calls;
            return frames * 8;
        }
        std::atomic<int> calls{0};

    private:
        std::uint64_t m_n = 0;
    } tone;
    AudioDevice device;
    ASSERT_TRUE(device.Init(-1, 44100));
    OutputStream stream(device);
    ASSERT_TRUE(stream.Open(44100, SampleFormat::Float32, tone));
    float latest[OutputMeters::kSpectrumPoints];
    std::uint32_t loudest = 0;
    // Counted while it plays: the device thread, and this thread reading the meters.
    allocation_counter::Count() = 0;
    stream.Play();
    allocation_counter::Armed() = true;
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(10ms);
        loudest = std::max(loudest, stream.Meters().TakeLevels() & 0xFFFF);
        stream.Meters().CopyLatest(latest);
    }
    stream.Pause(); // no callback runs after this
    allocation_counter::Armed() = false;
    stream.Close();
    EXPECT_GT(tone.calls.load(), 3);
    EXPECT_EQ(allocation_counter::Count().load(), 0);
    EXPECT_NEAR(loudest / 32768.0, 0.5, 0.001);
}

TEST_F(DeviceTest, TheDeviceReceivesExactlyTheRender) {
    UseDriver("disk");
    tone_session::Build(doc, 10, 0.0, 0.1, 1000); // 1 s
    doc.m_volumeGraph.SetFlat(0.3);               // and a master gain, to see it applied
    // Rendered through the playback hand-off in the device's blocks: per-block values (the
    // gain, the effects' parameters) then change at the same frames, up to the last block.
    const std::vector<float> reference =
        tone_session::RenderPlayback(doc, 44100, AudioDevice::BufferFramesFor(44100));
    uint64_t played = 0;
    {
        AudioDevice device;
        ASSERT_TRUE(device.Init(-1, 44100));
        Watchdog(20, [&] {
            CAudioMixer mixer;
            PlaybackStream playback(device);
            ASSERT_TRUE(playback.Start(mixer, StartInfo(doc, 44100)));
            ASSERT_TRUE(WaitFor([&] { return !mixer.IsRunning(); }, 5));
            std::this_thread::sleep_for(std::chrono::duration<double>(playback.LatencySeconds()));
            played = playback.Stream().BytesPlayed();
            playback.Stop();
        });
    }
    EXPECT_GE(played, reference.size() * 4);
    const std::vector<char> bytes = ReadFile(m_diskFile);
    const auto* written = reinterpret_cast<const float*>(bytes.data());
    const size_t samples = bytes.size() / 4;
    const size_t offset =
        FirstSound(written, samples, 1e-6) - FirstSound(reference.data(), reference.size(), 1e-6);
    ASSERT_LT(offset, samples);
    ASSERT_EQ(offset % 2, 0u);
    ASSERT_GE(samples, offset + reference.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        if (written[offset + i] != reference[i] && mismatches < 5)
            ADD_FAILURE() << "sample " << i << ": " << written[offset + i] << " instead of "
                          << reference[i];
        mismatches += written[offset + i] != reference[i];
    }
    EXPECT_EQ(mismatches, 0u);
    for (size_t i = offset + reference.size(); i < samples; ++i)
        ASSERT_EQ(written[i], 0.0f) << "sound after the end at sample " << i;
    if (mismatches) {
        std::ofstream("TheDeviceReceivesExactlyTheRender.actual", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

TEST_F(DeviceTest, BufferPlayerCopiesLoopsAndCounts) {
    AudioDevice device;
    BufferPlayer player(device);
    // Without a device: the message, and nothing to play.
    const std::vector<std::int16_t> tiny = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5};
    EXPECT_FALSE(player.Open(44100, tiny.data(), 5, false));
    EXPECT_EQ(messages.LastHeadline(), "Failed to create a playback stream.\n\nError code = 1");
    EXPECT_EQ(messages.shown.back().caption, "Playback");

    ASSERT_TRUE(device.Init(-1, 44100));
    ASSERT_TRUE(player.Open(44100, tiny.data(), 5, false));
    // The device thread's copy, asked directly: a request is cut to what is left.
    std::int16_t out[16] = {};
    bool ended = false;
    EXPECT_EQ(player.FillStream(reinterpret_cast<std::uint8_t*>(out), 12, ended), 12u);
    EXPECT_EQ(out[4], 3);
    EXPECT_EQ(player.FillStream(reinterpret_cast<std::uint8_t*>(out), 64, ended), 8u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[3], -5);
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(WaitFor([&] { return !player.IsPlaying(); }, 2)); // nothing left
    EXPECT_FALSE(ended);

    // Looping wraps within one request.
    ASSERT_TRUE(player.Open(44100, tiny.data(), 5, true));
    EXPECT_EQ(player.FillStream(reinterpret_cast<std::uint8_t*>(out), 16, ended), 16u);
    EXPECT_EQ(player.FillStream(reinterpret_cast<std::uint8_t*>(out), 16, ended), 4u);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(player.FillStream(reinterpret_cast<std::uint8_t*>(out), 4, ended), 4u);
    EXPECT_EQ(out[0], 1);
    player.SetStart(3);
    EXPECT_EQ(player.Position(), 3u);
    EXPECT_EQ(player.FillStream(reinterpret_cast<std::uint8_t*>(out), 4, ended), 4u);
    EXPECT_EQ(out[0], 4);
    player.Close();
}

TEST_F(DeviceTest, BufferPlayerPlaysTheDataInALoop) {
    UseDriver("disk");
    constexpr std::uint32_t kFrames = 3000;
    std::vector<std::int16_t> data(2 * kFrames);
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        data[2 * f] = static_cast<std::int16_t>(f + 1);
        data[2 * f + 1] = static_cast<std::int16_t>(-static_cast<int>(f) - 1);
    }
    std::uint32_t position = 0;
    {
        AudioDevice device;
        ASSERT_TRUE(device.Init(-1, 44100));
        BufferPlayer player(device);
        ASSERT_TRUE(player.Open(44100, data.data(), kFrames, true));
        player.SetStart(1000);
        player.Play();
        std::this_thread::sleep_for(300ms); // about 13000 frames: the data four times over
        EXPECT_TRUE(player.IsPlaying());
        player.Stop();
        position = player.Position();
        EXPECT_EQ(player.Position(), position); // stopped means stopped
        player.Close();
    }
    EXPECT_GT(position, 1000u + 2 * kFrames);
    const std::vector<char> bytes = ReadFile(m_diskFile);
    const auto* written = reinterpret_cast<const std::int16_t*>(bytes.data());
    const size_t frames = bytes.size() / 4;
    const size_t first = FirstSound(written, 2 * frames, 0.5) / 2;
    ASSERT_LT(first, frames);
    const std::uint32_t playedFrames = position - 1000;
    ASSERT_GE(frames, first + playedFrames);
    for (std::uint32_t k = 0; k < playedFrames; ++k) {
        const std::uint32_t f = (1000 + k) % kFrames; // from the start frame, then looping
        ASSERT_EQ(written[2 * (first + k)], data[2 * f]) << "frame " << k;
        ASSERT_EQ(written[2 * (first + k) + 1], data[2 * f + 1]) << "frame " << k;
    }
}

TEST_F(DeviceTest, MonitorStreamPrefillsAndPlaysWhatWasPut) {
    AudioDevice device;
    MonitorStream monitor(device);
    EXPECT_FALSE(monitor.Open(44100));
    EXPECT_EQ(messages.shown.back().caption, "Playback");
    EXPECT_EQ(messages.shown.back().headline, "Failed to create playback stream.");
    EXPECT_EQ(messages.shown.back().text, " (code=1).");

    UseDriver("disk");
    ASSERT_TRUE(device.Init(-1, 44100));
    // Nobody puts anything: Open gives up after about 100 idle polls of 1 ms.
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(monitor.Open(44100));
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, 100ms);
    EXPECT_LT(took, 1s);

    // A recorder putting 10 ms blocks from before Open: what it puts while no stream is open is
    // refused; Open returns once a device buffer and 10 ms more are there.
    std::vector<float> sent;
    std::atomic<bool> stop{false};
    std::atomic<bool> opened{false};
    Watchdog(20, [&] {
        monitor.Close();
        std::thread recorder([&] {
            float block[2 * 441];
            std::uint32_t n = 0;
            while (!stop) {
                for (int f = 0; f < 441; ++f, ++n) {
                    block[2 * f] = static_cast<float>(0.1 + 0.5 * std::sin(0.05 * n));
                    block[2 * f + 1] = 0.5f * block[2 * f];
                }
                // Checked below: every block taken until Open returned.
                const bool check = !opened;
                if (monitor.Put(block, sizeof block) == sizeof block && check)
                    sent.insert(sent.end(), block, block + 2 * 441);
                std::this_thread::sleep_for(10ms);
            }
        });
        std::this_thread::sleep_for(30ms);
        started = std::chrono::steady_clock::now();
        const bool ok = monitor.Open(44100);
        opened = true;
        took = std::chrono::steady_clock::now() - started;
        EXPECT_TRUE(ok);
        EXPECT_GE(monitor.BufferedFrames(), (device.MinBufferMs() / 1000.0 + 0.01) * 44100);
        EXPECT_LT(took, 500ms);
        monitor.Play();
        std::this_thread::sleep_for(200ms);
        stop = true;
        recorder.join();
        monitor.Close();
    });
    ASSERT_FALSE(sent.empty());
    const std::vector<char> bytes = ReadFile(m_diskFile);
    const auto* written = reinterpret_cast<const float*>(bytes.data());
    const size_t samples = bytes.size() / 4;
    const size_t first = FirstSound(written, samples, 1e-9);
    ASSERT_LT(first, samples);
    ASSERT_GE(samples, first + sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(written[first + i], sent[i]) << "sample " << i;

    // The ring holds two seconds; more is refused.
    ASSERT_TRUE(device.Init(-1, 44100));
    ASSERT_TRUE(monitor.Open(44100));
    std::vector<float> lot(2 * 44100 * 3);
    EXPECT_EQ(monitor.Put(lot.data(), static_cast<std::uint32_t>(lot.size() * 4)), 2u * 44100 * 8);
    monitor.Close();
    EXPECT_EQ(monitor.Put(lot.data(), 800), 0u);
}

TEST_F(DeviceTest, SoundFilePlayerPlaysSeeksAndEnds) {
    AudioDevice device;
    SoundFilePlayer player(device);
    ASSERT_TRUE(device.Init(-1, 44100));
    EXPECT_FALSE(player.Open("/nonexistent/voice.wav"));
    EXPECT_EQ(messages.shown.back().caption, "Play a Sound File");
    EXPECT_EQ(messages.shown.back().headline,
              "Failed to create a play file stream.\n\nError code = 5");

    // 1.2 s of a 22050 Hz mono tone, played at the device's 44100 Hz.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("varnu-player-" + std::to_string(getpid()) + ".wav"))
                                 .string();
    {
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<float> tone(26460);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * i / 22050.0));
        sf_write_float(file, tone.data(), static_cast<sf_count_t>(tone.size()));
        sf_close(file);
    }
    Watchdog(20, [&] {
        ASSERT_TRUE(player.Open(path));
        EXPECT_NEAR(player.Length(), 1.2, 1e-9);
        EXPECT_FALSE(player.IsPlaying());
        player.Play();
        EXPECT_TRUE(player.IsPlaying());
        std::this_thread::sleep_for(300ms);
        EXPECT_GT(player.Position(), 0.1);
        player.Stop();
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_TRUE(player.Seek(1.0));
        EXPECT_NEAR(player.Position(), 1.0, 1e-9);
        player.Play();
        // 0.2 s remain: the player reports the end.
        EXPECT_TRUE(WaitFor([&] { return !player.IsPlaying(); }, 2));
        EXPECT_NEAR(player.Position(), 1.2, 0.01);
        // After the end a seek plays again.
        EXPECT_TRUE(player.Seek(0.5));
        EXPECT_TRUE(player.IsPlaying());
        player.Close();
        EXPECT_EQ(player.Length(), 0.0);
    });
    std::filesystem::remove(path);
}
