// make-soundfont IN.sf2 OUTDIR
// Writes OUTDIR/"Varnu Studio.sf2", the program's soundfont, from a General MIDI soundfont
// (Debian's FluidR3_GM.sf2): the orchestra's 49 instruments as programs 0..48 of bank 0 and the
// seven drum kits as programs 0..6 of bank 128, with only the instruments and samples they use,
// and every stereo sample pair folded into one mono zone (a note costs one voice per pair).

#include "Sf2File.h"
#include "Sf2StereoFold.h"
#include "Sf2Subset.h"
#include "SoundfontLayout.h"
#include "music/MusicInstrument.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kFileName = "Varnu Studio.sf2";

// Linear search of the source font's presets; the first one matching both bank and program wins,
// and "?" stands in when none does. The result only labels the report printed at the end.
std::string SourceName(const Sf2File& font, int bank, int program) {
    for (const auto& p : font.m_presets)
        if (p.bank == bank && p.program == program)
            return p.name;
    return "?";
}

} // namespace

// Exit status is 2 for wrong arguments, 1 for any read, build, directory, write or rename failure,
// and 0 once the font is in place.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-soundfont IN.sf2 OUTDIR\n");
        return 2;
    }
    const std::string in = argv[1];
    const std::filesystem::path outDir = argv[2];
    std::error_code ec;
    // The error_code overload does not throw, so an unreadable path reports the same way as a
    // missing file.
    if (!std::filesystem::is_regular_file(in, ec)) {
        std::fprintf(stderr,
                     "make-soundfont: %s not found. It comes with the Debian package "
                     "fluid-soundfont-gm: run scripts/install-deps.sh or "
                     "\"sudo apt-get install fluid-soundfont-gm\".\n",
                     in.c_str());
        return 1;
    }
    Sf2File source;
    std::string error;
    if (!source.Read(in, error)) {
        std::fprintf(stderr, "make-soundfont: %s\n", error.c_str());
        return 1;
    }

    // Each instrument is taken from GM program InstrumentGmProgram(id) of bank 0 and placed at
    // program id of bank 0. Kit i is taken from its sourceProgram in bank 128 and placed at 128:i.
    std::vector<Sf2PresetChoice> choices;
    for (const CMusicInstrument& instrument : SharedInstrumentTable())
        choices.push_back({0, static_cast<std::uint16_t>(InstrumentGmProgram(instrument.m_id)), 0,
                           static_cast<std::uint16_t>(instrument.m_id), instrument.m_name});
    const auto& kits = DrumKitVoices();
    for (std::size_t i = 0; i < kits.size(); ++i)
        choices.push_back({kDrumBank, static_cast<std::uint16_t>(kits[i].sourceProgram), kDrumBank,
                           static_cast<std::uint16_t>(i), kits[i].name});

    Sf2File font;
    // Built with an explicit length of 4 so that the zero bytes in the literal are kept, since a
    // plain literal would end at the first zero.
    font.m_info = {{"ifil", std::string("\x02\x00\x01\x00", 4)},
                   {"isng", "EMU8000"},
                   {"INAM", "Varnu Studio"},
                   {"ISFT", "make-soundfont"}};
    const std::string sourceName = source.Info("INAM");
    const std::string copyright = source.Info("ICOP");
    const std::string licence = source.Info("ICMT");
    // ICOP is copied only when the source has one. ICMT is always written, naming the source by
    // its INAM or else by the input path. With neither INAM nor ICMT it reads "Instruments and
    // drum kits taken from IN.sf2."
    if (!copyright.empty())
        font.m_info.emplace_back("ICOP", copyright);
    font.m_info.emplace_back("ICMT", "Instruments and drum kits taken from " +
                                         (sourceName.empty() ? in : sourceName) +
                                         (licence.empty() ? std::string(".") : ". " + licence));
    if (!Sf2Subset::Build(source, choices, font, error)) {
        std::fprintf(stderr, "make-soundfont: %s\n", error.c_str());
        return 1;
    }
    // Every voice costs the synthesizer time: a stereo pair plays as one voice.
    const Sf2FoldSummary folded = Sf2StereoFold::Apply(font);

    // create_directories returns false also when the directory already exists, so only a set error
    // code counts as failure.
    if (!std::filesystem::create_directories(outDir, ec) && ec) {
        std::fprintf(stderr, "make-soundfont: cannot create %s\n", outDir.c_str());
        return 1;
    }
    // Written beside its final name and renamed, so an interrupted run leaves no broken font.
    const std::filesystem::path target = outDir / kFileName;
    const std::filesystem::path partial = outDir / (std::string(kFileName) + ".part");
    if (!font.Write(partial.string(), error)) {
        std::fprintf(stderr, "make-soundfont: %s\n", error.c_str());
        // The half-written part file is removed, so a failed write leaves no partial file behind.
        std::filesystem::remove(partial, ec);
        return 1;
    }
    // The rename replaces any font already at the target name.
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        std::fprintf(stderr, "make-soundfont: cannot rename to %s\n", target.c_str());
        return 1;
    }

    const auto& gm = GmProgramNames();
    // Each line maps a destination slot to the GM program it came from and the source font's own
    // name for that preset.
    for (const CMusicInstrument& instrument : SharedInstrumentTable()) {
        const int program = InstrumentGmProgram(instrument.m_id);
        std::printf("  0:%-3d %-20s <- GM %3d %s (\"%s\")\n", instrument.m_id,
                    instrument.m_name.c_str(), program, gm[static_cast<std::size_t>(program)],
                    SourceName(source, 0, program).c_str());
    }
    for (std::size_t i = 0; i < kits.size(); ++i)
        std::printf("128:%-3zu %-20s <- drum kit %d (\"%s\")\n", i, kits[i].name,
                    kits[i].sourceProgram,
                    SourceName(source, kDrumBank, kits[i].sourceProgram).c_str());
    // One is taken off each count for the terminal record that ends each SoundFont 2 list. Sample
    // points are 16-bit, so 5,000,000 points print as 10.0 MB.
    std::printf("%s: %zu presets, %zu instruments, %zu samples, %.1f MB of sample data\n",
                target.c_str(), font.m_presets.size() - 1, font.m_instruments.size() - 1,
                font.m_samples.size() - 1, font.m_points.size() * 2.0 / 1e6);
    std::printf("stereo pairs folded into one zone: %d mixed to mono (%d with a half turned "
                "over), %d played from one half; %d samples dropped\n",
                folded.mixedPairs, folded.turnedHalves, folded.keptHalves, folded.droppedSamples);
    return 0;
}
