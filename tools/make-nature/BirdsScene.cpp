// Birds: a handful of birds around a quiet glade, each singing now and then from its own
// perch, with silence between songs and longer pauses between bouts of singing. Five kinds of
// song: a mellow whistled warble, a descending trill with a flourish, bright chirps, a
// two-note call, and a quick twitter. A few more birds sing far away; leaves and air stir
// softly under them, and everything rings in the space of a wood.

#include "LoopCurve.h"
#include "LoopReverb.h"
#include "SceneTools.h"

namespace {

// One sung note: a glide from `from` to `to` Hz (on a log scale) arched by `bend` octaves in
// its middle, with an optional vibrato, and harmonics.
struct Note {
    double start;  // seconds into the song
    double length; // seconds
    double from, to, bend;
    double vibratoHz = 0.0, vibratoDepth = 0.0; // depth as a fraction of the pitch
    double level = 1.0;
    double h2 = 0.1, h3 = 0.03;
};
using Song = std::vector<Note>;

enum class Kind { Warble, Trill, Chirps, TwoNote, Twitter };
constexpr Kind kKinds[] = {Kind::Warble, Kind::Trill, Kind::Chirps, Kind::TwoNote, Kind::Twitter};

// A bird: its kind, where it perches, its own pitch and pace, and for warblers the phrases it
// knows (a real bird repeats a small repertoire with small changes).
struct Bird {
    Kind kind;
    double pan;
    double distance; // 0 near .. 1 far; more than 1 for the distant birds
    double pitch;    // scale on its kind's pitches
    double pace;     // scale on its kind's timing
    double restSeconds;
    std::vector<Song> repertoire;
};

Song Warble(Random& rng, double pitch, double pace) {
    Song song;
    double t = 0.0;
    const int notes = rng.Int(4, 8);
    for (int i = 0; i < notes; ++i) {
        Note n;
        n.start = t;
        n.length = rng.Uniform(0.08, 0.25) * pace;
        n.from = rng.LogUniform(2000.0, 3500.0) * pitch;
        n.to = n.from * std::pow(2.0, rng.Uniform(-0.5, 0.5));
        n.bend = rng.Uniform(-0.3, 0.3);
        if (rng.Chance(0.3)) {
            n.vibratoHz = rng.Uniform(15.0, 30.0);
            n.vibratoDepth = rng.Uniform(0.01, 0.03);
        }
        n.level = rng.Uniform(0.6, 1.0);
        n.h2 = 0.12;
        song.push_back(n);
        t += n.length + rng.Uniform(0.03, 0.08) * pace;
    }
    return song;
}

// A warbler sings one of its phrases with a little freedom, sometimes closing on a high
// twitter.
Song Vary(Random& rng, const Song& phrase) {
    Song song = phrase;
    const double pitch = rng.Uniform(0.97, 1.03), pace = rng.Uniform(0.9, 1.1);
    for (Note& n : song) {
        n.start *= pace;
        n.length *= pace;
        n.from *= pitch;
        n.to *= pitch;
        n.level *= rng.Uniform(0.85, 1.0);
    }
    if (rng.Chance(0.4)) {
        double t = song.back().start + song.back().length + 0.05;
        for (int i = 0; i < 3; ++i, t += 0.06)
            song.push_back({t, 0.04, rng.Uniform(4500.0, 5500.0), rng.Uniform(3500.0, 4500.0), 0.0,
                            0.0, 0.0, 0.5, 0.08, 0.02});
    }
    return song;
}

Song Trill(Random& rng, double pitch, double pace) {
    Song song;
    double t = 0.0, high = rng.Uniform(4800.0, 5800.0) * pitch;
    double spacing = rng.Uniform(0.075, 0.095) * pace;
    const int phrases = rng.Int(2, 3);
    for (int p = 0; p < phrases; ++p) {
        const int repeats = rng.Int(5, 9);
        const double drop = rng.Uniform(0.55, 0.7);
        for (int i = 0; i < repeats; ++i, t += spacing)
            song.push_back({t, 0.6 * spacing, high, high * drop, 0.1, 0.0, 0.0,
                            0.7 + 0.3 * i / repeats, 0.08, 0.02});
        high *= rng.Uniform(0.8, 0.9);
        spacing *= rng.Uniform(0.8, 0.95);
        t += 0.04;
    }
    // The flourish: a longer note curling down.
    song.push_back(
        {t + 0.03, 0.22 * pace, high * 0.95, high * 0.6, 0.35, 0.0, 0.0, 1.0, 0.1, 0.03});
    return song;
}

Song Chirps(Random& rng, double pitch, double pace) {
    Song song;
    double t = 0.0;
    const int chirps = rng.Int(3, 7);
    const double base = rng.Uniform(2800.0, 3400.0) * pitch;
    for (int i = 0; i < chirps; ++i) {
        const double from = base * rng.Uniform(0.95, 1.05);
        song.push_back({t, rng.Uniform(0.05, 0.09), from, from * rng.Uniform(1.0, 1.25),
                        rng.Uniform(0.35, 0.5), 0.0, 0.0, rng.Uniform(0.7, 1.0), 0.3, 0.12});
        t += rng.Uniform(0.12, 0.22) * pace;
    }
    return song;
}

Song TwoNote(Random& rng, double pitch, double pace) {
    Song song;
    double t = 0.0;
    const double high = rng.Uniform(4500.0, 5500.0) * pitch, low = high * rng.Uniform(0.62, 0.72);
    const double note = rng.Uniform(0.08, 0.11) * pace;
    const int pairs = rng.Int(3, 5);
    for (int i = 0; i < pairs; ++i) {
        song.push_back({t, note, high, high * 0.97, 0.0, 0.0, 0.0, 0.9, 0.05, 0.0});
        song.push_back({t + note + 0.03, note, low, low * 0.98, 0.0, 0.0, 0.0, 1.0, 0.05, 0.0});
        t += rng.Uniform(0.26, 0.3) * pace;
    }
    return song;
}

Song Twitter(Random& rng, double pitch, double pace) {
    Song song;
    double t = 0.0;
    const int elements = rng.Int(12, 25);
    for (int i = 0; i < elements; ++i) {
        const double from = rng.LogUniform(3000.0, 6000.0) * pitch;
        const double length = rng.Uniform(0.02, 0.05);
        song.push_back({t, length, from, from * std::pow(2.0, rng.Uniform(-0.5, 0.5)),
                        rng.Uniform(-0.2, 0.2), 0.0, 0.0, rng.Uniform(0.5, 1.0), 0.1, 0.03});
        t += length + rng.Uniform(0.015, 0.04) * pace;
    }
    return song;
}

Song Sing(Random& rng, const Bird& bird) {
    switch (bird.kind) {
    case Kind::Warble:
        return Vary(rng, bird.repertoire[rng.Int(0, static_cast<int>(bird.repertoire.size()) - 1)]);
    case Kind::Trill:
        return Trill(rng, bird.pitch, bird.pace);
    case Kind::Chirps:
        return Chirps(rng, bird.pitch, bird.pace);
    case Kind::TwoNote:
        return TwoNote(rng, bird.pitch, bird.pace);
    case Kind::Twitter:
        return Twitter(rng, bird.pitch, bird.pace);
    }
    return {};
}

// The song as sound: every note synthesised and laid into one buffer, then dulled by the air
// the farther away the bird is.
std::vector<float> Render(unsigned rate, const Song& song, double distance) {
    double end = 0.0;
    for (const Note& n : song)
        end = std::max(end, n.start + n.length);
    std::vector<float> out(static_cast<std::size_t>(end * rate) + 1, 0.0f);
    for (const Note& n : song) {
        const double attack = std::min(0.012, 0.25 * n.length);
        const double release = std::min(0.025, 0.35 * n.length);
        const double ratio = std::log(n.to / n.from);
        // Harmonics above about 10 kHz would only add hiss to the song: they fade out there.
        const double top = std::max(n.from, n.to);
        const double h2 = n.h2 * std::min(1.0, 5000.0 / top),
                     h3 = n.h3 * std::min(1.0, 3300.0 / top);
        const std::vector<float> tone = SynthTone(
            rate, n.length,
            [&](double t) {
                const double u = t / n.length;
                return n.from * std::exp(ratio * u) *
                       std::pow(2.0, n.bend * std::sin(std::numbers::pi * u)) *
                       (1.0 + n.vibratoDepth * std::sin(2.0 * std::numbers::pi * n.vibratoHz * t));
            },
            [&](double t) { return n.level * NoteEnvelope(t, n.length, attack, release); }, h2, h3);
        const auto at = static_cast<std::size_t>(n.start * rate);
        for (std::size_t i = 0; i < tone.size() && at + i < out.size(); ++i)
            out[at + i] += tone[i];
    }
    Biquad air;
    air.SetLowPassQ(rate, 12000.0 - 6000.0 * std::min(distance, 1.2), 0.7);
    for (float& v : out)
        v = air.ProcessMono(v);
    return out;
}

Bird MakeBird(Random& rng, Kind kind, double distance) {
    Bird bird;
    bird.kind = kind;
    bird.pan = rng.Uniform(-0.9, 0.9);
    bird.distance = distance;
    bird.pitch = rng.Uniform(0.9, 1.1);
    bird.pace = rng.Uniform(0.9, 1.15);
    bird.restSeconds = rng.Uniform(7.0, 15.0);
    if (kind == Kind::Warble)
        for (int i = 0; i < 3; ++i)
            bird.repertoire.push_back(Warble(rng, bird.pitch, bird.pace));
    return bird;
}

// Songs of one bird around the loop: rests of about its own length between songs, and silence
// while its bout curve is low. The last song ends a second before the first one comes round
// again.
void AddBird(SceneContext& s, const Bird& bird, LoopCanvas& space) {
    const LoopCurve bouts(s.rng, s.rate, s.frames, 15.0);
    const double first = s.rng.Uniform(0.0, bird.restSeconds);
    const double level = 0.5 * (1.2 - 0.8 * std::min(bird.distance, 1.0)) /
                         (bird.distance > 1.0 ? 3.0 * bird.distance : 1.0);
    const double send = 0.2 + 0.6 * std::min(bird.distance, 1.0);
    for (double t = first; t < first + s.Seconds();) {
        const Song song = Sing(s.rng, bird);
        const std::vector<float> sound = Render(s.rate, song, bird.distance);
        const double length = static_cast<double>(sound.size()) / s.rate;
        if (t + length > first + s.Seconds() - 1.0)
            break;
        const auto at = s.Frame(t);
        const double mood = Smooth((bouts.At(at) - 0.25) / 0.25);
        if (mood > 0.0) {
            const double pan = std::clamp(bird.pan + s.rng.Uniform(-0.05, 0.05), -1.0, 1.0);
            s.out.AddMono(at, sound, level * mood, pan);
            space.AddMono(at, sound, send * level * mood, pan);
        }
        t += length + bird.restSeconds * s.rng.Uniform(0.6, 1.4);
    }
}

} // namespace

void RenderBirds(SceneContext& s) {
    LoopCanvas space(s.frames);
    // Every kind close by once, one more of a random kind, and four far away.
    std::vector<Kind> near(std::begin(kKinds), std::end(kKinds));
    near.push_back(kKinds[s.rng.Int(0, 4)]);
    for (Kind kind : near)
        AddBird(s, MakeBird(s.rng, kind, s.rng.Uniform(0.2, 0.9)), space);
    for (int i = 0; i < 4; ++i)
        AddBird(s, MakeBird(s.rng, kKinds[s.rng.Int(0, 4)], s.rng.Uniform(1.3, 2.0)), space);
    LoopReverb::AddTo(s.out, space, s.rate, {1.8, 5000.0, 1.6}, 0.4);

    // Air and leaves stirring in a light breeze.
    const auto air = StereoBed(
        s,
        [](double hz) {
            return Pink(hz) * ButterworthHigh(hz, 150.0, 2) * ButterworthLow(hz, 4000.0, 2);
        },
        0.2);
    const auto leaves = StereoBed(
        s,
        [](double hz) {
            return Pink(hz) * ButterworthHigh(hz, 1500.0, 2) * ButterworthLow(hz, 7000.0, 2);
        },
        0.1);
    const LoopCurve breeze(s.rng, s.rate, s.frames, 6.0);
    const LoopCurve flutter(s.rng, s.rate, s.frames, 0.25, 2.0);
    for (std::size_t i = 0; i < s.frames; ++i) {
        const auto at = static_cast<std::ptrdiff_t>(i);
        const double b = breeze.At(at);
        const auto rustle = static_cast<float>(0.035 * b * b * (0.3 + 0.7 * flutter.At(at)));
        const auto g = static_cast<float>(0.045 * (0.7 + 0.3 * b));
        s.out.Left()[i] += g * air.first[i] + rustle * leaves.first[i];
        s.out.Right()[i] += g * air.second[i] + rustle * leaves.second[i];
    }
}
