// Night insects: a few crickets close by, each chirping its own steady rhythm (three to five
// pulses of a 4..5 kHz tone per chirp) from its own place, some of them pausing now and then;
// a chorus of distant crickets and two tree crickets trilling far off; a very low breath of
// wind under it all, in a wide open space.

#include "LoopCurve.h"
#include "LoopReverb.h"
#include "SceneTools.h"

namespace {

struct Cricket {
    double carrier; // Hz
    double pulse;   // seconds one pulse lasts
    double spacing; // seconds from one pulse to the next
    int pulses;     // per chirp
    double period;  // seconds from one chirp to the next
    double pan;
    double level;
    double send; // share into the reverb
    bool pauses; // sings in bouts rather than all the time
};

Cricket MakeCricket(SceneContext& s, bool far) {
    Cricket c;
    c.carrier = s.rng.Uniform(4000.0, 5000.0);
    c.pulse = s.rng.Uniform(0.012, 0.02);
    c.spacing = c.pulse + s.rng.Uniform(0.01, 0.02);
    c.pulses = s.rng.Int(3, 5);
    c.period = s.rng.Uniform(0.45, 1.1);
    c.pan = s.rng.Uniform(-0.9, 0.9);
    c.level = far ? s.rng.Uniform(0.03, 0.08) : s.rng.Uniform(0.25, 0.45);
    c.send = far ? 1.0 : 0.3;
    c.pauses = far || s.rng.Chance(0.5);
    return c;
}

// One chirp: `pulses` short tone pulses, each with a quick attack, sagging a little in pitch.
std::vector<float> Chirp(SceneContext& s, const Cricket& c) {
    const auto spacing = static_cast<std::size_t>(c.spacing * s.rate);
    std::vector<float> chirp(spacing * (c.pulses - 1) + static_cast<std::size_t>(c.pulse * s.rate));
    for (int p = 0; p < c.pulses; ++p) {
        // The middle pulses are the strongest.
        const double level = 0.8 + 0.2 * std::sin(std::numbers::pi * (p + 0.5) / c.pulses);
        const double hz = c.carrier * s.rng.Uniform(0.995, 1.005);
        const std::vector<float> pulse = SynthTone(
            s.rate, c.pulse, [&](double t) { return hz * (1.0 - 0.015 * t / c.pulse); },
            [&](double t) {
                return level * NoteEnvelope(t, c.pulse, 0.002, 0.005) * (1.0 - 0.3 * t / c.pulse);
            },
            0.04);
        for (std::size_t i = 0; i < pulse.size(); ++i)
            chirp[p * spacing + i] += pulse[i];
    }
    return chirp;
}

void AddCricket(SceneContext& s, const Cricket& c, LoopCanvas& space) {
    // A whole number of chirps per loop keeps the rhythm even across the loop point.
    const int count = std::max(1, static_cast<int>(std::lround(s.Seconds() / c.period)));
    const double period = s.Seconds() / count;
    const double offset = s.rng.Uniform(0.0, period);
    const LoopCurve mood(s.rng, s.rate, s.frames, 8.0);
    for (int k = 0; k < count; ++k) {
        const double t = offset + k * period + s.rng.Uniform(-0.02, 0.02) * period;
        const auto at = s.Frame(t);
        const double active = c.pauses ? Smooth((mood.At(at) - 0.3) / 0.2) : 1.0;
        if (active <= 0.0)
            continue;
        const std::vector<float> chirp = Chirp(s, c);
        const double level = c.level * active * s.rng.Uniform(0.85, 1.0);
        s.out.AddMono(at, chirp, level, c.pan);
        space.AddMono(at, chirp, c.send * level, c.pan);
    }
}

// A tree cricket far away: a soft, endless trill of about 50 pulses a second. Its carrier and
// pulse rate complete whole cycles over the loop, so the trill runs on through the loop point.
void AddTrill(SceneContext& s, LoopCanvas& space, double pan) {
    const double seconds = s.Seconds();
    const double carrier = std::round(s.rng.Uniform(2700.0, 3200.0) * seconds) / seconds;
    const double rate = std::round(s.rng.Uniform(40.0, 60.0) * seconds) / seconds;
    const LoopCurve swell(s.rng, s.rate, s.frames, 6.0);
    const PanGains g = Pan(pan);
    for (std::size_t i = 0; i < s.frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double pulse = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * rate * t);
        const double v = 0.02 * (0.3 + 0.7 * swell.At(static_cast<std::ptrdiff_t>(i))) * pulse *
                         pulse * std::sin(2.0 * std::numbers::pi * carrier * t);
        s.out.Left()[i] += static_cast<float>(0.4 * g.left * v);
        s.out.Right()[i] += static_cast<float>(0.4 * g.right * v);
        space.Left()[i] += static_cast<float>(g.left * v);
        space.Right()[i] += static_cast<float>(g.right * v);
    }
}

} // namespace

void RenderNightInsects(SceneContext& s) {
    LoopCanvas space(s.frames);
    for (int k = 0; k < 4; ++k)
        AddCricket(s, MakeCricket(s, false), space);
    for (int k = 0; k < 20; ++k)
        AddCricket(s, MakeCricket(s, true), space);
    AddTrill(s, space, s.rng.Uniform(-0.8, -0.3));
    AddTrill(s, space, s.rng.Uniform(0.3, 0.8));

    // A very low breath of wind and the faint air of the night.
    const auto wind = StereoBed(
        s,
        [](double hz) {
            return Brown(hz) * ButterworthHigh(hz, 40.0, 2) * ButterworthLow(hz, 250.0, 2);
        },
        0.4);
    const auto air = StereoBed(
        s, [](double hz) { return Pink(hz) * ButterworthLow(hz, 1500.0, 2); }, 0.2);
    const LoopCurve breath(s.rng, s.rate, s.frames, 8.0);
    for (std::size_t i = 0; i < s.frames; ++i) {
        const auto g =
            static_cast<float>(0.06 * (0.5 + 0.5 * breath.At(static_cast<std::ptrdiff_t>(i))));
        s.out.Left()[i] += g * wind.first[i] + 0.015f * air.first[i];
        s.out.Right()[i] += g * wind.second[i] + 0.015f * air.second[i];
    }
    LoopReverb::AddTo(s.out, space, s.rate, {1.6, 6000.0, 1.5}, 0.35);
}
