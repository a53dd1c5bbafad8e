/*
 * Apply copies each instrument's zones out of the font's flat bag, generator and modulator lists,
 * lets FoldInstrument merge matching pairs, then writes the lists back with Rebuild and compacts
 * the samples with DropUnusedSamples. FoldInstrument works out every zone's effective generator
 * values once (defaults, then the global zone, then the zone's own records) and hands each matched
 * pair to FoldPair. FoldPair may append a mixed or rescaled sample through AddSample. m_made lives
 * for the whole fold, so a sample made for one pair is reused wherever the same halves, polarity
 * and rounded gain come up again in any instrument.
 */
#include "Sf2StereoFold.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <set>

namespace {

// Values vectors hold this many entries, one per generator operator; ApplyGens skips records with
// a higher operator, so indexing stays in bounds.
constexpr int kGenCount = 61;
constexpr std::uint16_t kGenPan = 17;
constexpr std::uint16_t kGenKeyRange = 43;
constexpr std::uint16_t kGenVelRange = 44;
constexpr std::uint16_t kGenAttenuation = 48;
constexpr std::uint16_t kGenRootKey = 58;
// FluidSynth, like the EMU hardware the format was made for, applies 0.4 of an attenuation
// generator's centibels.
constexpr double kAttenuationScale = 0.4;
// Envelope and LFO times of the two halves may differ by this many timecents (3 %): fonts store
// "1 ms" as -12000 in one zone and -11959 in the other.
constexpr int kTimeTolerance = 50;
// Halves panned apart that correlate at or below minus this are in opposite polarity.
constexpr double kOppositeCorrelation = 0.5;

// Generators that hold a time in timecents: the LFO delays and the stages of both envelopes.
constexpr int kTimeGens[] = {21, 23, 25, 26, 27, 28, 30, 33, 34, 35, 36, 38};

// Linear search over the twelve time generators; SameButSampleAndPan uses it to allow the timecent
// tolerance only for these.
bool IsTime(int gen) {
    return std::find(std::begin(kTimeGens), std::end(kTimeGens), gen) != std::end(kTimeGens);
}

// The format's default generator values.
std::vector<std::int32_t> Defaults() {
    // Every generator not set below defaults to 0. The two range generators get 0x7F00, a low byte
    // of 0 and a high byte of 127, which is the full range.
    std::vector<std::int32_t> v(kGenCount, 0);
    v[8] = 13500;
    for (int g : kTimeGens)
        v[static_cast<std::size_t>(g)] = -12000;
    v[kGenKeyRange] = v[kGenVelRange] = 0x7F00;
    v[46] = v[47] = v[kGenRootKey] = -1;
    v[56] = 100;
    return v;
}

// Later records overwrite earlier ones, so applying the global zone and then a local zone leaves
// the local value in force.
void ApplyGens(std::vector<std::int32_t>& values, const std::vector<Sf2GeneratorRecord>& gens) {
    for (const auto& g : gens) {
        if (g.oper >= kGenCount)
            continue;
        const bool raw = g.oper == kGenKeyRange || g.oper == kGenVelRange || g.oper == kGenSampleId;
        // Range and sample generators keep their unsigned 16-bit amount; the rest are
        // sign-extended, so a pan amount of 0xFE0C becomes -500 rather than 65036.
        values[g.oper] = raw ? g.amount : static_cast<std::int16_t>(g.amount);
    }
}

// A zone with a sample generator plays notes; FoldInstrument takes a first zone without one as the
// global zone.
bool HasSample(const std::vector<Sf2GeneratorRecord>& gens) {
    return std::any_of(gens.begin(), gens.end(),
                       [](const Sf2GeneratorRecord& g) { return g.oper == kGenSampleId; });
}

// Needs equal length and element-by-element equality in the same order, so the same modulators
// listed in another order block a fold.
bool SameMods(const std::vector<Sf2Modulator>& a, const std::vector<Sf2Modulator>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const Sf2Modulator& x, const Sf2Modulator& y) {
            return x.source == y.source && x.destination == y.destination && x.amount == y.amount &&
                   x.amountSource == y.amountSource && x.transform == y.transform;
        });
}

// Sets a zone's generator, or removes it where the global zone already gives the value. The
// format wants the sample generator last, so new generators go in front of it.
void SetGen(std::vector<Sf2GeneratorRecord>& gens, std::uint16_t oper, std::int32_t value,
            std::int32_t inherited) {
    // A value equal to the inherited one is removed rather than written, so the zone falls back on
    // the global zone or the default.
    auto it = std::find_if(gens.begin(), gens.end(),
                           [oper](const Sf2GeneratorRecord& g) { return g.oper == oper; });
    if (value == inherited) {
        if (it != gens.end())
            gens.erase(it);
        return;
    }
    // Stored as a 16-bit two's-complement pattern: a pan of -250 becomes 0xFF06, which ApplyGens
    // reads back as -250.
    const auto amount = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    if (it != gens.end()) {
        it->amount = amount;
        return;
    }
    auto sample = std::find_if(gens.begin(), gens.end(),
                               [](const Sf2GeneratorRecord& g) { return g.oper == kGenSampleId; });
    // With no sample generator in the zone, find_if returns end and the record is appended.
    gens.insert(sample, {oper, amount});
}

// The name the halves share ("Piano C5(L)" and "Piano C5(R)" give "Piano C5").
std::string SharedName(const std::string& a, const std::string& b) {
    // Common prefix: "Piano C5(L)" and "Piano C5(R)" share 9 characters, "Piano C5(", and the
    // trailing '(' is then trimmed.
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    std::string name = a.substr(0, n);
    while (!name.empty() &&
           (name.back() == ' ' || name.back() == '(' || name.back() == '_' || name.back() == '-'))
        name.pop_back();
    // A shared part under 3 characters falls back to the first name: "L Piano" and "R Piano" share
    // nothing, so the result is "L Piano".
    return name.size() >= 3 ? name : a;
}

} // namespace

// Left gain mirrors the pan; beyond ±500 a channel is fully off or on. At pan 0 both channels get
// sin(500·π/2002) ≈ 0.7066, so their squares sum to about 0.999.
double Sf2StereoFold::PanGain(int pan, bool left) {
    const int c = left ? -pan : pan;
    if (c <= -500)
        return 0.0;
    if (c >= 500)
        return 1.0;
    return std::sin((c + 500) * (std::numbers::pi / 2.0) / 1001.0);
}

Sf2FoldSummary Sf2StereoFold::Apply(Sf2File& font) {
    Sf2StereoFold fold(font);
    std::vector<std::vector<Zone>> instruments;
    // The last instrument record is the terminal one and only gives the end bag of the instrument
    // before it; bag b+1 always exists for the same reason.
    for (std::size_t i = 0; i + 1 < font.m_instruments.size(); ++i) {
        std::vector<Zone> zones;
        for (std::size_t b = font.m_instruments[i].bagIndex; b < font.m_instruments[i + 1].bagIndex;
             ++b) {
            const Sf2Bag& bag = font.m_instrumentBags[b];
            const Sf2Bag& next = font.m_instrumentBags[b + 1];
            Zone zone;
            zone.gens.assign(font.m_instrumentGens.begin() + bag.genIndex,
                             font.m_instrumentGens.begin() + next.genIndex);
            zone.mods.assign(font.m_instrumentMods.begin() + bag.modIndex,
                             font.m_instrumentMods.begin() + next.modIndex);
            zones.push_back(std::move(zone));
        }
        // instruments keeps the same index as m_instruments, which Rebuild relies on when it
        // rewrites bagIndex.
        fold.FoldInstrument(zones);
        instruments.push_back(std::move(zones));
    }
    // Rebuild must come first: DropUnusedSamples reads sample ids from the rebuilt generator list,
    // so the removed partner zones no longer count as users of their samples.
    fold.Rebuild(instruments);
    fold.DropUnusedSamples();
    return fold.m_summary;
}

void Sf2StereoFold::FoldInstrument(std::vector<Zone>& zones) {
    // A first zone without a sample is the instrument's global zone.
    const bool hasGlobal = !zones.empty() && !HasSample(zones.front().gens);
    // The global zone also receives a Values entry; the pairing loop below skips it.
    Values global = Defaults();
    if (hasGlobal)
        ApplyGens(global, zones.front().gens);
    std::vector<Values> values;
    for (const Zone& zone : zones) {
        values.push_back(global);
        ApplyGens(values.back(), zone.gens);
    }

    // done stops a zone from being paired twice; removed marks the partners that are dropped once
    // all pairs are found.
    std::vector<bool> done(zones.size(), false), removed(zones.size(), false);
    for (std::size_t a = hasGlobal ? 1 : 0; a < zones.size(); ++a) {
        if (done[a] || !HasSample(zones[a].gens))
            continue;
        // The partner: a zone of the same keys and settings, preferably at the mirrored pan.
        std::size_t partner = zones.size();
        // The first matching zone is taken unless a mirrored one comes later. With a at pan -500
        // and candidates at 0 and then 500, partner moves from the first to the second and the
        // search stops. Two zones both at 0 count as mirrored.
        for (std::size_t b = a + 1; b < zones.size(); ++b) {
            if (done[b] || !HasSample(zones[b].gens) ||
                !SameButSampleAndPan(zones[a], values[a], zones[b], values[b]))
                continue;
            const bool mirrored = values[b][kGenPan] == -values[a][kGenPan];
            if (partner == zones.size() || mirrored)
                partner = b;
            if (mirrored)
                break;
        }
        // When FoldPair refuses, nothing is marked, so the candidate stays free to pair with a
        // later zone.
        if (partner != zones.size() && FoldPair(zones[a], values[a], values[partner], global))
            done[a] = done[partner] = removed[partner] = true;
    }
    // Survivors keep their original order, including the global zone first.
    std::vector<Zone> kept;
    for (std::size_t z = 0; z < zones.size(); ++z)
        if (!removed[z])
            kept.push_back(std::move(zones[z]));
    zones = std::move(kept);
}

bool Sf2StereoFold::SameButSampleAndPan(const Zone& a, const Values& va, const Zone& b,
                                        const Values& vb) const {
    // Every generator except pan and sample must match. Time generators may differ by up to
    // kTimeTolerance, so -12000 against -11959 (41 apart) passes, while a key range that differs
    // by one fails.
    for (int g = 0; g < kGenCount; ++g) {
        const auto i = static_cast<std::size_t>(g);
        if (g == kGenPan || g == kGenSampleId || va[i] == vb[i])
            continue;
        if (!IsTime(g) || std::abs(va[i] - vb[i]) > kTimeTolerance)
            return false;
    }
    return SameMods(a.mods, b.mods);
}

bool Sf2StereoFold::FoldPair(Zone& zone, const Values& va, const Values& vb, const Values& global) {
    const auto ia = static_cast<std::uint16_t>(va[kGenSampleId]);
    const auto ib = static_cast<std::uint16_t>(vb[kGenSampleId]);
    // The headers are copied by value, because AddSample inserts into m_samples and may reallocate
    // it.
    const Sf2SampleHeader sa = m_font.m_samples[ia];
    const Sf2SampleHeader sb = m_font.m_samples[ib];
    const bool rootOverridden = va[kGenRootKey] >= 0;
    // One zone plays one sample at one rate, correction and root, so halves that differ in these
    // cannot be folded. Because SameButSampleAndPan has already matched the root key generator, an
    // override applies to both halves. ROM samples are refused because their points are not in
    // m_points.
    if ((sa.sampleType | sb.sampleType) & kSampleTypeRom || sa.sampleRate != sb.sampleRate ||
        sa.pitchCorrection != sb.pitchCorrection ||
        (!rootOverridden && sa.originalPitch != sb.originalPitch) || sa.end <= sa.start ||
        sb.end <= sb.start)
        return false;

    // Halves of one length and loop mix point by point; otherwise the first half plays alone.
    const std::uint32_t lenA = sa.end - sa.start, lenB = sb.end - sb.start;
    // common equals lenA whenever mix is true, so the energy loops below compare only points both
    // halves have.
    const std::uint32_t common = std::min(lenA, lenB);
    // pa and pb point into m_points and are read before AddSample grows that vector; they must not
    // be used after it.
    const std::int16_t* pa = m_font.m_points.data() + sa.start;
    const std::int16_t* pb = m_font.m_points.data() + sb.start;
    // Loop points must sit at the same offsets from each start. For example, A at 100 with loop
    // 150..900 and end 1000, and B at 5000 with loop 5050..5900 and end 6000, both give 50, 800
    // and 900, so they mix.
    const bool mix = lenA == lenB && sa.startLoop - sa.start == sb.startLoop - sb.start &&
                     sa.endLoop - sa.start == sb.endLoop - sb.start;
    // Halves panned apart are summed as a mono playback of the pair would sum them, except that
    // a half recorded in opposite polarity (strongly anticorrelated with the other) is turned
    // over first, or the sum would cancel. Two zones at one pan sound as their plain sum anyway.
    double sign = 1.0;
    // Normalized correlation ab/√(aa·bb): a half that is the exact negation of the other gives -1
    // and is flipped. The aa and bb checks avoid dividing by zero when a half is silent.
    if (mix && va[kGenPan] != vb[kGenPan]) {
        double aa = 0.0, bb = 0.0, ab = 0.0;
        for (std::uint32_t t = 0; t < common; ++t) {
            aa += double(pa[t]) * pa[t];
            bb += double(pb[t]) * pb[t];
            ab += double(pa[t]) * pb[t];
        }
        if (aa > 0.0 && bb > 0.0 && ab / std::sqrt(aa * bb) <= -kOppositeCorrelation)
            sign = -1.0;
    }
    // When mixing, each point is the mean of the two halves; otherwise it is a copy of the first
    // half, and the second half is discarded.
    std::vector<double> points(lenA);
    for (std::uint32_t t = 0; t < lenA; ++t)
        points[t] = mix ? 0.5 * (pa[t] + sign * pb[t]) : pa[t];

    // Match the energy of the pair's stereo output at the centre channel pan.
    const int panA = std::clamp(va[kGenPan], -500, 500), panB = std::clamp(vb[kGenPan], -500, 500);
    const int pan = (panA + panB) / 2;
    const double la = PanGain(panA, true), ra = PanGain(panA, false);
    const double lb = PanGain(panB, true), rb = PanGain(panB, false);
    const double spread =
        PanGain(pan, true) * PanGain(pan, true) + PanGain(pan, false) * PanGain(pan, false);
    double before = 0.0, after = 0.0, peak = 0.0;
    // before is the energy of the pair's stereo output and after the energy of the mono result at
    // the new pan. Two identical halves at -500 and 500 give before = 2x² and after ≈ 0.999x², so
    // gain ≈ 1.415.
    for (std::uint32_t t = 0; t < common; ++t) {
        const double left = la * pa[t] + lb * pb[t], right = ra * pa[t] + rb * pb[t];
        before += left * left + right * right;
        after += points[t] * points[t] * spread;
    }
    for (double p : points)
        peak = std::max(peak, std::abs(p));
    const double gain = after > 0.0 ? std::sqrt(before / after) : 1.0;
    // As much of the gain as the points have headroom for; the zone's attenuation gives the rest.
    const double pointGain = peak > 0.0 ? std::min(gain, 32767.0 / peak) : gain;
    const double rest = 20.0 * std::log10(gain / pointGain); // dB, not negative

    std::uint16_t sample = ia;
    // An unmixed half whose gain is within 0.01 dB of unity keeps its own sample. The key rounds
    // the gain to hundredths of a dB (1.092 gives 77), so folds that round alike share the sample
    // made first, at that fold's exact gain.
    if (mix || std::abs(20.0 * std::log10(pointGain)) >= 0.01) {
        const auto key =
            std::make_tuple(static_cast<int>(ia), mix ? static_cast<int>(ib) : -1, sign < 0.0,
                            static_cast<int>(std::lround(2000.0 * std::log10(pointGain))));
        if (auto it = m_made.find(key); it != m_made.end())
            sample = it->second;
        else
            sample = m_made[key] = AddSample(sa, points, pointGain, SharedName(sa.name, sb.name));
    }

    // Every sample generator in the zone is pointed at the result.
    for (auto& g : zone.gens)
        if (g.oper == kGenSampleId)
            g.amount = sample;
    SetGen(zone.gens, kGenPan, pan, global[kGenPan]);
    // Attenuation generator units are divided by kAttenuationScale before they take effect, so
    // 2.25 dB (22.5 cB) is taken off as 22.5/0.4 ≈ 56 units.
    const auto attenuation = static_cast<std::int32_t>(
        va[kGenAttenuation] - std::lround(10.0 * rest / kAttenuationScale));
    SetGen(zone.gens, kGenAttenuation, attenuation, global[kGenAttenuation]);
    ++(mix ? m_summary.mixedPairs : m_summary.keptHalves);
    if (sign < 0.0)
        ++m_summary.turnedHalves;
    return true;
}

// Points are rounded, clamped to 16 bits and followed by kSamplePadPoints zeros. The header copies
// like's rate and pitch, shifts start, end and loops to the new position, and is marked mono with
// no link.
std::uint16_t Sf2StereoFold::AddSample(const Sf2SampleHeader& like,
                                       const std::vector<double>& points, double gain,
                                       const std::string& name) {
    auto& out = m_font.m_points;
    const auto start = static_cast<std::uint32_t>(out.size());
    out.reserve(out.size() + points.size() + kSamplePadPoints);
    for (double p : points)
        out.push_back(
            static_cast<std::int16_t>(std::clamp(std::lround(p * gain), -32768L, 32767L)));
    out.resize(out.size() + kSamplePadPoints, 0);
    Sf2SampleHeader header = like;
    header.name = name;
    header.start = start;
    header.end = start + static_cast<std::uint32_t>(points.size());
    header.startLoop = like.startLoop - like.start + start;
    header.endLoop = like.endLoop - like.start + start;
    header.sampleLink = 0;
    header.sampleType = 1;
    // The new sample goes before the terminal record.
    m_font.m_samples.insert(m_font.m_samples.end() - 1, header);
    return static_cast<std::uint16_t>(m_font.m_samples.size() - 2);
}

// Compacts the font: each sample still named by a generator is copied, with fresh padding, into a
// new point buffer in index order, and map records old index to new. Unused samples and their
// points, including the source halves replaced by mixed ones, disappear.
void Sf2StereoFold::DropUnusedSamples() {
    auto& samples = m_font.m_samples;
    std::set<std::uint16_t> used;
    for (const auto& g : m_font.m_instrumentGens)
        if (g.oper == kGenSampleId)
            used.insert(g.amount);
    // A kept stereo half whose partner goes becomes mono; the terminal record stays.
    const std::size_t count = samples.size() - 1;
    std::vector<std::int32_t> map(count, -1);
    std::vector<Sf2SampleHeader> kept;
    std::vector<std::int16_t> points;
    for (std::size_t i = 0; i < count; ++i) {
        if (!used.count(static_cast<std::uint16_t>(i)))
            continue;
        Sf2SampleHeader s = samples[i];
        const auto start = static_cast<std::uint32_t>(points.size());
        points.insert(points.end(), m_font.m_points.begin() + s.start,
                      m_font.m_points.begin() + s.end);
        points.resize(points.size() + kSamplePadPoints, 0);
        s.startLoop = s.startLoop - s.start + start;
        s.endLoop = s.endLoop - s.start + start;
        s.end = s.end - s.start + start;
        s.start = start;
        map[i] = static_cast<std::int32_t>(kept.size());
        kept.push_back(s);
    }
    for (auto& s : kept) {
        const int type = s.sampleType & 0x0F;
        if (type == 1)
            continue;
        // A link is kept only if its target survives and is remapped to that target's new index;
        // otherwise the sample is turned mono and unlinked.
        if (s.sampleLink < count && map[s.sampleLink] >= 0) {
            s.sampleLink = static_cast<std::uint16_t>(map[s.sampleLink]);
        } else {
            s.sampleLink = 0;
            s.sampleType = static_cast<std::uint16_t>((s.sampleType & ~0x0F) | 1);
        }
    }
    // Every id here was put into used from this same list, so map gives a non-negative index for
    // each.
    for (auto& g : m_font.m_instrumentGens)
        if (g.oper == kGenSampleId)
            g.amount = static_cast<std::uint16_t>(map[g.amount]);
    m_summary.droppedSamples = static_cast<int>(count - kept.size());
    kept.push_back(samples.back());
    samples = std::move(kept);
    m_font.m_points = std::move(points);
}

// Flattens the zones back into contiguous lists. Each instrument's bagIndex and each bag's gen and
// mod indices are the running sizes at that point, stored as 16-bit values.
void Sf2StereoFold::Rebuild(const std::vector<std::vector<Zone>>& instruments) {
    std::vector<Sf2Bag> bags;
    std::vector<Sf2GeneratorRecord> gens;
    std::vector<Sf2Modulator> mods;
    for (std::size_t i = 0; i < instruments.size(); ++i) {
        m_font.m_instruments[i].bagIndex = static_cast<std::uint16_t>(bags.size());
        for (const Zone& zone : instruments[i]) {
            bags.push_back(
                {static_cast<std::uint16_t>(gens.size()), static_cast<std::uint16_t>(mods.size())});
            gens.insert(gens.end(), zone.gens.begin(), zone.gens.end());
            mods.insert(mods.end(), zone.mods.begin(), zone.mods.end());
        }
    }
    // The terminal records.
    m_font.m_instruments.back().bagIndex = static_cast<std::uint16_t>(bags.size());
    bags.push_back(
        {static_cast<std::uint16_t>(gens.size()), static_cast<std::uint16_t>(mods.size())});
    gens.push_back({});
    mods.push_back({});
    m_font.m_instrumentBags = std::move(bags);
    m_font.m_instrumentGens = std::move(gens);
    m_font.m_instrumentMods = std::move(mods);
}
