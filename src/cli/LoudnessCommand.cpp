/*
 * Measures one sound file: it takes exactly one FILE argument, decodes the file at its own sample
 * rate, feeds every block to a LoudnessMeter and prints the integrated loudness, loudness range
 * and true peak. A mono file is folded back to its single channel before measuring. Status 2 is a
 * usage error, 1 means the file cannot be opened or measured at its rate, and 0 means it was
 * measured.
 */
#include "cli/LoudnessCommand.h"

#include "audio/dsp/LoudnessMeter.h"
#include "audio/io/SoundFileReader.h"

#include <cstdio>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

int RunLoudnessCommand(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (const std::string& a : args) {
        // After "--" every argument is a file, even one that starts with '-'. A lone "-" is also
        // taken as a file, because the option test needs more than one character.
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "varnu: unknown option %s\nTry \"varnu --help\".\n", a.c_str());
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 1) {
        std::fprintf(stderr, "varnu: loudness needs exactly one FILE\nTry \"varnu --help\".\n");
        return 2;
    }
    const std::string& path = files[0];
    // Limits FFmpeg's own logging to errors so decoder warnings do not mix with the report.
    av_log_set_level(AV_LOG_ERROR);
    // The reader delivers stereo at a rate of our choice: read at the file's own rate, and a
    // mono file as its one channel (two copies of it would measure 3 LU louder).
    SoundFileReader reader;
    // The first open, at 44100, reveals the file's rate. A 48000 Hz file is then opened again at
    // 48000, so it is measured without resampling. If either open fails, the reader's OpenProblem
    // text is reported.
    if (!reader.Open(path, 44100, false, true) ||
        (reader.FileRate() != 44100 && !reader.Open(path, reader.FileRate(), false, true))) {
        const char* problem = reader.OpenProblem();
        std::fprintf(stderr, "varnu: %s: cannot read the sound file%s%s\n", path.c_str(),
                     problem && *problem ? ": " : "", problem ? problem : "");
        return 1;
    }
    const bool mono = reader.Channels() == 1;
    LoudnessMeter meter(mono ? 1 : 2, reader.TargetRate());
    if (!meter.IsReady()) {
        std::fprintf(stderr, "varnu: %s: cannot measure a file at %u Hz\n", path.c_str(),
                     reader.TargetRate());
        return 1;
    }
    // The buffer holds kBlockBytes of floats, which is what one ReadBlock fills.
    std::vector<float> block(SoundFileReader::kBlockBytes / sizeof(float));
    // ReadBlock returns the number of frames read; 0 ends the loop.
    while (unsigned n = reader.ReadBlock(block.data())) {
        // The block is interleaved stereo. Frame i is read from index 2*i, which is never below i,
        // so the in-place copy never overwrites a sample that is still to be read.
        if (mono)
            for (unsigned i = 0; i < n; ++i)
                block[i] = block[2 * i];
        meter.Add(block.data(), n);
    }
    const LoudnessFigures f = meter.Figures();
    std::printf("%s\n", path.c_str());
    // A silent flag replaces the integrated figure; range and true peak are printed either way.
    if (f.silent)
        std::printf("Integrated loudness: silent (below -70 LUFS)\n");
    else
        std::printf("Integrated loudness: %.1f LUFS\n", f.integratedLufs);
    std::printf("Loudness range: %.1f LU\n", f.rangeLu);
    std::printf("True peak: %.1f dBTP\n", f.truePeakDbtp);
    return 0;
}
