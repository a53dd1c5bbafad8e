/*
 * Copies the chosen presets into `out` one by one, in the order given. CopyPreset finds each
 * source preset and copies its bags; each instrument generator is handed to MapInstrument, which
 * copies that instrument the first time it is seen and remembers its new index in m_instrumentMap.
 * Sample generators go through MapSample, which copies points through ReadPoints, remembers the
 * result in m_sampleMap and pulls in a valid stereo partner. Instruments and samples therefore
 * appear in order of first use. Terminate must run last to append the terminal records.
 */
#include "Sf2Subset.h"

namespace {

// Every list is indexed by 16-bit words; its terminal record needs one more slot.
constexpr std::size_t kMaxRecords = 0xFFFF;

// Strictly below 0xFFFF, so every index fits in 16 bits even after Terminate adds one record.
bool Fits(const Sf2File& f) {
    return f.m_presetBags.size() < kMaxRecords && f.m_presetGens.size() < kMaxRecords &&
           f.m_presetMods.size() < kMaxRecords && f.m_instruments.size() < kMaxRecords &&
           f.m_instrumentBags.size() < kMaxRecords && f.m_instrumentGens.size() < kMaxRecords &&
           f.m_instrumentMods.size() < kMaxRecords && f.m_samples.size() < kMaxRecords;
}

} // namespace

bool Sf2Subset::Build(Sf2File& source, const std::vector<Sf2PresetChoice>& choices, Sf2File& out,
                      std::string& error) {
    // All lists except INFO are cleared, so a reused `out` starts empty and indices start from 0.
    out.m_presets.clear();
    out.m_presetBags.clear();
    out.m_presetMods.clear();
    out.m_presetGens.clear();
    out.m_instruments.clear();
    out.m_instrumentBags.clear();
    out.m_instrumentMods.clear();
    out.m_instrumentGens.clear();
    out.m_samples.clear();
    out.m_points.clear();
    Sf2Subset subset(source, out);
    // The first failure returns at once, leaving `out` partly filled and without terminal records.
    for (const auto& choice : choices)
        if (!subset.CopyPreset(choice, error))
            return false;
    subset.Terminate();
    return true;
}

bool Sf2Subset::CopyPreset(const Sf2PresetChoice& choice, std::string& error) {
    const auto& presets = m_source.m_presets;
    std::size_t found = presets.size();
    // The terminal preset is skipped; with duplicate bank and program, the first match wins.
    for (std::size_t i = 0; i + 1 < presets.size(); ++i)
        if (presets[i].bank == choice.sourceBank && presets[i].program == choice.sourceProgram) {
            found = i;
            break;
        }
    if (found == presets.size()) {
        error = "the source has no preset " + std::to_string(choice.sourceBank) + ":" +
                std::to_string(choice.sourceProgram) + " for \"" + choice.name + "\"";
        return false;
    }
    Sf2PresetHeader header = presets[found];
    header.name = choice.name;
    header.bank = choice.bank;
    header.program = choice.program;
    header.bagIndex = static_cast<std::uint16_t>(m_out.m_presetBags.size());
    m_out.m_presets.push_back(header);

    const auto& bags = m_source.m_presetBags;
    // The following header's bagIndex ends this preset's bags; the source's terminal preset
    // supplies it for the last real one, and the terminal bag supplies b+1.
    for (std::size_t b = presets[found].bagIndex; b < presets[found + 1].bagIndex; ++b) {
        m_out.m_presetBags.push_back({static_cast<std::uint16_t>(m_out.m_presetGens.size()),
                                      static_cast<std::uint16_t>(m_out.m_presetMods.size())});
        for (std::size_t m = bags[b].modIndex; m < bags[b + 1].modIndex; ++m)
            m_out.m_presetMods.push_back(m_source.m_presetMods[m]);
        for (std::size_t g = bags[b].genIndex; g < bags[b + 1].genIndex; ++g) {
            Sf2GeneratorRecord gen = m_source.m_presetGens[g];
            // The amount is rewritten in place: index is taken by value before the mapped result
            // is written through the reference.
            if (gen.oper == kGenInstrument && !MapInstrument(gen.amount, gen.amount, error))
                return false;
            m_out.m_presetGens.push_back(gen);
        }
        if (!Fits(m_out)) {
            error = "the chosen presets hold too many records for one soundfont";
            return false;
        }
    }
    return true;
}

bool Sf2Subset::MapInstrument(std::uint16_t index, std::uint16_t& mapped, std::string& error) {
    if (auto it = m_instrumentMap.find(index); it != m_instrumentMap.end()) {
        mapped = it->second;
        return true;
    }
    const auto& source = m_source.m_instruments;
    mapped = static_cast<std::uint16_t>(m_out.m_instruments.size());
    // The map entry is set before the zones are copied, so a later generator naming the same
    // instrument reuses this index.
    m_instrumentMap[index] = mapped;
    m_out.m_instruments.push_back(
        {source[index].name, static_cast<std::uint16_t>(m_out.m_instrumentBags.size())});

    const auto& bags = m_source.m_instrumentBags;
    for (std::size_t b = source[index].bagIndex; b < source[index + 1].bagIndex; ++b) {
        m_out.m_instrumentBags.push_back(
            {static_cast<std::uint16_t>(m_out.m_instrumentGens.size()),
             static_cast<std::uint16_t>(m_out.m_instrumentMods.size())});
        for (std::size_t m = bags[b].modIndex; m < bags[b + 1].modIndex; ++m)
            m_out.m_instrumentMods.push_back(m_source.m_instrumentMods[m]);
        for (std::size_t g = bags[b].genIndex; g < bags[b + 1].genIndex; ++g) {
            Sf2GeneratorRecord gen = m_source.m_instrumentGens[g];
            if (gen.oper == kGenSampleId && !MapSample(gen.amount, gen.amount, error))
                return false;
            m_out.m_instrumentGens.push_back(gen);
        }
    }
    if (!Fits(m_out)) {
        error = "the chosen presets hold too many records for one soundfont";
        return false;
    }
    return true;
}

bool Sf2Subset::MapSample(std::uint16_t index, std::uint16_t& mapped, std::string& error) {
    if (auto it = m_sampleMap.find(index); it != m_sampleMap.end()) {
        mapped = it->second;
        return true;
    }
    Sf2SampleHeader sample = m_source.m_samples[index];
    if (sample.sampleType & kSampleTypeRom) {
        error = "sample \"" + sample.name + "\" lives in ROM and cannot be copied";
        return false;
    }
    mapped = static_cast<std::uint16_t>(m_out.m_samples.size());
    // Recording the mapping before the partner is copied lets the partner's own MapSample call
    // find this sample and stop, rather than recursing back and forth without end.
    m_sampleMap[index] = mapped;

    // The points, then the zero points every sample is followed by; loop points move along.
    const std::uint32_t count = sample.end - sample.start;
    const auto newStart = static_cast<std::uint32_t>(m_out.m_points.size());
    // The total, padding included, must stay within 0x7FFFFFFF points.
    if (m_out.m_points.size() + count + kSamplePadPoints > 0x7FFFFFFFull) {
        error = "the chosen samples do not fit into one soundfont";
        return false;
    }
    // resize zero-fills, so the padding after the count points read by ReadPoints is all zeros.
    m_out.m_points.resize(m_out.m_points.size() + count + kSamplePadPoints, 0);
    if (!m_source.ReadPoints(sample.start, count, m_out.m_points.data() + newStart)) {
        error = "cannot read the points of sample \"" + sample.name + "\"";
        return false;
    }
    // A sample at 1000 with its loop start at 1200, copied to newStart 50, gets its loop start at
    // 250.
    const auto shift = [&](std::uint32_t p) { return p - sample.start + newStart; };
    sample.startLoop = shift(sample.startLoop);
    sample.endLoop = shift(sample.endLoop);
    sample.start = newStart;
    sample.end = newStart + count;
    m_out.m_samples.push_back(sample);

    // A stereo half keeps its partner. Source fonts often carry links that name an unrelated
    // sample or no partner that links back; such a half is copied as a mono sample (synths place
    // it by the zone's pan either way) and the unrelated sample is not copied.
    const std::uint16_t type = sample.sampleType & 0x0F;
    if (type == 1)
        return true;
    if (!HasPartner(index)) {
        m_out.m_samples[mapped].sampleLink = 0;
        m_out.m_samples[mapped].sampleType =
            static_cast<std::uint16_t>((sample.sampleType & ~0x0F) | 1);
        return true;
    }
    std::uint16_t link = 0;
    // Copies the partner, or reuses its copy, and links to its new index.
    if (!MapSample(sample.sampleLink, link, error))
        return false;
    m_out.m_samples[mapped].sampleLink = link;
    return true;
}

// The link must name another sample below the terminal record. The two types must pair as 2 with 4
// in either order or 8 with 8, the partner must link back to this sample, and it must not be in
// ROM.
bool Sf2Subset::HasPartner(std::uint16_t index) const {
    const auto& samples = m_source.m_samples;
    const Sf2SampleHeader& s = samples[index];
    if (s.sampleLink + 1u >= samples.size() || s.sampleLink == index)
        return false;
    const Sf2SampleHeader& p = samples[s.sampleLink];
    const int a = s.sampleType & 0x0F, b = p.sampleType & 0x0F;
    const bool pair = (a == 2 && b == 4) || (a == 4 && b == 2) || (a == 8 && b == 8);
    return pair && p.sampleLink == index && (p.sampleType & kSampleTypeRom) == 0;
}

// Closes each list as the format requires: a terminal header whose bagIndex is the final bag
// count, a terminal bag pointing past the last generator and modulator, and zeroed generator and
// modulator records. The instrument and sample lists end the same way.
void Sf2Subset::Terminate() {
    Sf2PresetHeader eop;
    eop.name = "EOP";
    eop.bagIndex = static_cast<std::uint16_t>(m_out.m_presetBags.size());
    m_out.m_presets.push_back(eop);
    m_out.m_presetBags.push_back({static_cast<std::uint16_t>(m_out.m_presetGens.size()),
                                  static_cast<std::uint16_t>(m_out.m_presetMods.size())});
    m_out.m_presetMods.push_back({});
    m_out.m_presetGens.push_back({});
    m_out.m_instruments.push_back(
        {"EOI", static_cast<std::uint16_t>(m_out.m_instrumentBags.size())});
    m_out.m_instrumentBags.push_back({static_cast<std::uint16_t>(m_out.m_instrumentGens.size()),
                                      static_cast<std::uint16_t>(m_out.m_instrumentMods.size())});
    m_out.m_instrumentMods.push_back({});
    m_out.m_instrumentGens.push_back({});
    Sf2SampleHeader eos;
    eos.name = "EOS";
    eos.originalPitch = 0;
    eos.sampleType = 0;
    m_out.m_samples.push_back(eos);
}
