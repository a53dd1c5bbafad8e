// Soundfont synthesis speed: 20 minutes at 44100 Hz of a calm texture of 90 performers and a
// drum channel (a fixed pseudo-random note stream), rendered (a) through MidiSynth the way the
// music source drives it (events from a position sync every 240 frames, 2205-frame blocks) and
// (b) by the fluidsynth command line from the same notes written as a standard MIDI file, with
// chorus off and the polyphony as in MidiSynth, at fluidsynth's default 4th-order and at our
// linear interpolation (MidiSynth renders into a scratch buffer, fluidsynth writes a WAV); (a)
// once more with a dense texture, to show how the cost follows the number of sounding voices.
// Reports real-time factor (by wall clock and by CPU time), time per note, voices and peak memory.
// Needs the generated soundfont in <build>/data/Soundfonts and, for (b), the fluidsynth program.

#include "music/MidiSynth.h"

#include "ChildRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 44100;
// 20 minutes; VARNU_SYNTH_BENCH_SECONDS shortens a quick comparison run.
const double kSeconds = [] {
    const char* s = std::getenv("VARNU_SYNTH_BENCH_SECONDS");
    return s && std::atof(s) > 0 ? std::atof(s) : 20.0 * 60.0;
}();
constexpr std::uint64_t kStep = 240; // frames between composer steps
constexpr int kPerformers = 90;
constexpr int kDrumChannel = 127;
// A standard MIDI file has 16 channels: the performers share 15 of them in groups of one
// instrument each (channel 9 holds the drums), so both renders play the same sounds.
constexpr int kGroups = 15;
constexpr int kGroupPrograms[kGroups] = {0, 5, 10, 13, 17, 23, 25, 29, 31, 34, 39, 40, 42, 45, 46};

struct NoteEvent {
    std::uint64_t frame;
    int channel; // MidiSynth channel; drums on kDrumChannel
    int event;
    int param;
};

std::string SoundfontPath() {
    return std::string(VARNU_BINARY_DIR) + "/data/Soundfonts/Varnu Studio.sf2";
}

int MidiChannel(int channel) {
    if (channel == kDrumChannel)
        return 9;
    const int group = channel % kGroups;
    return group < 9 ? group : group + 1;
}

// Note and rest lengths of a texture, in seconds.
struct Density {
    double shortestNote, longestNote, shortestRest, longestRest;
};
// Calm: each performer sounds about a third of the time (notes 1 to 3 s, rests 2 to 8 s).
constexpr Density kCalm = {1.0, 3.0, 2.0, 8.0};
// Dense, for comparison: each sounds about 60 % of the time (notes 1 to 4 s, rests 0.5 to 3 s).
constexpr Density kDense = {1.0, 4.0, 0.5, 3.0};

// The texture: every performer plays soft notes of a pentatonic scale in its own octave; a soft
// bass drum or an occasional tom every second.
struct Texture {
    std::vector<NoteEvent> events;
    long notes = 0;

    explicit Texture(const Density& d) {
        std::mt19937_64 rng(7012);
        auto uniform = [&rng] { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
        const auto total = static_cast<std::uint64_t>(kSeconds * kRate);
        auto grid = [](double seconds) {
            return static_cast<std::uint64_t>(seconds * kRate) / kStep * kStep;
        };
        static const int kScale[5] = {0, 2, 4, 7, 9};
        for (int p = 0; p < kPerformers; ++p) {
            events.push_back({0, p, MidiSynth::kEventProgram, kGroupPrograms[p % kGroups]});
            events.push_back({0, p, MidiSynth::kEventPan, static_cast<int>(uniform() * 127)});
            const int octave = 48 + 12 * ((p / kGroups) % 3);
            std::uint64_t t = grid(uniform() * 3);
            while (t < total) {
                const int key = octave + kScale[static_cast<int>(uniform() * 5)];
                const int velocity = 25 + static_cast<int>(uniform() * 45);
                const std::uint64_t end = std::min(
                    total, t + std::max(kStep, grid(d.shortestNote +
                                                    (d.longestNote - d.shortestNote) * uniform())));
                events.push_back({t, p, MidiSynth::kEventNote, key + 256 * velocity});
                events.push_back({end, p, MidiSynth::kEventNote, key});
                ++notes;
                t = end + std::max(kStep, grid(d.shortestRest +
                                               (d.longestRest - d.shortestRest) * uniform()));
            }
        }
        events.push_back({0, kDrumChannel, MidiSynth::kEventDrums, 1});
        events.push_back({0, kDrumChannel, MidiSynth::kEventProgram, 0});
        for (std::uint64_t t = 0; t < total; t += grid(1.0)) {
            const int key = uniform() < 0.7 ? 36 : 41 + 2 * static_cast<int>(uniform() * 4);
            events.push_back({t, kDrumChannel, MidiSynth::kEventNote, key + 256 * 40});
            ++notes;
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const NoteEvent& a, const NoteEvent& b) { return a.frame < b.frame; });
    }
};

const Texture& CalmTexture() {
    static const Texture texture(kCalm);
    return texture;
}
const Texture& DenseTexture() {
    static const Texture texture(kDense);
    return texture;
}

// Plays the texture's events from a sync every 240 frames, as the composer would.
struct Driver {
    MidiSynth* synth;
    const std::vector<NoteEvent>* events;
    std::size_t next = 0;
    int peakVoices = 0;
    double voiceSum = 0.0;
    long steps = 0;
    static void Step(void* user) {
        auto* d = static_cast<Driver*>(user);
        const std::uint64_t now = d->synth->Position();
        while (d->next < d->events->size() && (*d->events)[d->next].frame <= now) {
            const NoteEvent& e = (*d->events)[d->next++];
            d->synth->Event(e.channel, e.event, e.param);
        }
        const int voices = d->synth->ActiveVoices();
        d->peakVoices = std::max(d->peakVoices, voices);
        d->voiceSum += voices;
        ++d->steps;
        d->synth->SetPositionSync(now + kStep, &Step, d);
    }
};

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

double PeakRssMb(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_MidiSynthRender(benchmark::State& state) {
    const Texture& texture = state.range(0) == 0 ? CalmTexture() : DenseTexture();
    state.SetLabel(state.range(0) == 0 ? "calm" : "dense");
    const auto total = static_cast<std::uint64_t>(kSeconds * kRate);
    double seconds = 0.0, cpu = 0.0, peak = 0.0;
    int voices = 0;
    double meanVoices = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        MidiSynth synth;
        if (!synth.Open(SoundfontPath(), kRate)) {
            state.SkipWithError("the soundfont does not load: build the soundfont_data target");
            return;
        }
        Driver driver{&synth, &texture.events};
        synth.SetPositionSync(0, &Driver::Step, &driver);
        std::vector<float> block(2 * 2205);
        for (std::uint64_t done = 0; done < total; done += 2205) {
            const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(2205, total - done));
            synth.Render(block.data(), n);
            for (std::uint32_t i = 0; i < 2 * n; ++i)
                peak = std::max(peak, static_cast<double>(std::abs(block[i])));
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = CpuSeconds() - cpuStart;
        voices = driver.peakVoices;
        meanVoices = driver.voiceSum / std::max(1L, driver.steps);
    }
    state.counters["x_realtime"] = kSeconds / seconds;
    state.counters["x_realtime_cpu"] = kSeconds / cpu;
    state.counters["us_per_note"] = 1e6 * seconds / static_cast<double>(texture.notes);
    state.counters["cpu_us_per_note"] = 1e6 * cpu / static_cast<double>(texture.notes);
    state.counters["notes"] = static_cast<double>(texture.notes);
    state.counters["peak_voices"] = voices;
    state.counters["mean_voices"] = meanVoices;
    state.counters["peak_level"] = peak;
    state.counters["peak_rss_MB"] = PeakRssMb(RUSAGE_SELF);
}

// A format-0 file, 1000 ticks per quarter at 60 BPM: one tick per millisecond.
bool WriteMidiFile(const std::string& path, const Texture& texture) {
    std::string track;
    auto vlq = [&track](std::uint32_t v) {
        char bytes[5];
        int n = 0;
        bytes[n++] = static_cast<char>(v & 0x7F);
        while (v >>= 7)
            bytes[n++] = static_cast<char>((v & 0x7F) | 0x80);
        while (n)
            track.push_back(bytes[--n]);
    };
    auto put = [&track](std::initializer_list<int> bytes) {
        for (int b : bytes)
            track.push_back(static_cast<char>(b));
    };
    vlq(0);
    put({0xFF, 0x51, 3, 0x0F, 0x42, 0x40}); // 1,000,000 µs per quarter
    std::uint32_t lastTick = 0;
    bool programSent[16] = {};
    for (const NoteEvent& e : texture.events) {
        const int ch = MidiChannel(e.channel);
        if (e.event == MidiSynth::kEventDrums || e.event == MidiSynth::kEventPan)
            continue; // channel 9 is the drum channel; pan is per performer, not per group
        if (e.event == MidiSynth::kEventProgram && (ch == 9 || programSent[ch]))
            continue;
        const auto tick = static_cast<std::uint32_t>(std::llround(e.frame * 1000.0 / kRate));
        vlq(tick - lastTick);
        lastTick = tick;
        if (e.event == MidiSynth::kEventProgram) {
            put({0xC0 | ch, e.param});
            programSent[ch] = true;
        } else {
            put({0x90 | ch, e.param & 0x7F, (e.param >> 8) & 0x7F}); // velocity 0: note off
        }
    }
    vlq(static_cast<std::uint32_t>(kSeconds * 1000) - lastTick);
    put({0xFF, 0x2F, 0});

    std::string file = "MThd";
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int i = 3; i >= 0; --i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    be32(file, 6);
    file += std::string("\0\0\0\1\x03\xE8", 6); // format 0, one track, 1000 ticks per quarter
    file += "MTrk";
    be32(file, static_cast<std::uint32_t>(track.size()));
    file += track;
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

void BM_FluidsynthCommandLine(benchmark::State& state) {
    const Texture& texture = CalmTexture();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("varnu-synth-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string midi = (dir / "texture.mid").string();
    const std::string wav = (dir / "out.wav").string();
    if (!WriteMidiFile(midi, texture)) {
        state.SkipWithError("cannot write the MIDI file");
        return;
    }
    const std::string font = SoundfontPath();
    // The same synthesis settings as MidiSynth: no chorus, the soundfont reverb on, the same
    // polyphony; interpolation 4th order (fluidsynth's default, arg 0) or linear (ours, arg 1,
    // set through a command file, which the fast render runs before it renders).
    const bool linear = state.range(0) == 1;
    const std::string commands = (dir / "commands.txt").string();
    {
        std::ofstream out(commands);
        out << (linear ? "interp 1\n" : "interp 4\n");
    }
    state.SetLabel(linear ? "calm, linear interpolation" : "calm, 4th-order interpolation");
    std::vector<std::string> args = {
        "fluidsynth", "-ni",    "-q", "-C", "0",  "-o", "synth.polyphony=256", "-r", "44100",
        "-f",         commands, "-F", wav,  font, midi};
    double seconds = 0.0, cpu = 0.0, rss = 0.0;
    for (auto _ : state) {
        const bench_child::ChildRun run = bench_child::Run(args);
        if (!run.started) {
            state.SkipWithError("fluidsynth is not installed");
            break;
        }
        if (!run.succeeded)
            state.SkipWithError("fluidsynth failed");
        seconds = run.seconds;
        cpu = run.cpuSeconds;
        rss = run.peakMB;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    state.counters["x_realtime"] = kSeconds / seconds;
    state.counters["x_realtime_cpu"] = kSeconds / cpu;
    state.counters["us_per_note"] = 1e6 * seconds / static_cast<double>(texture.notes);
    state.counters["cpu_us_per_note"] = 1e6 * cpu / static_cast<double>(texture.notes);
    state.counters["notes"] = static_cast<double>(texture.notes);
    state.counters["peak_rss_MB"] = rss;
}

} // namespace

// The command line runs first: a program spawned from here starts its peak-memory count from
// this process's, which must still be small then.
BENCHMARK(BM_FluidsynthCommandLine)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_MidiSynthRender)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_MAIN();
