// make-heartbeat OUTDIR: writes "Heartbeat1.wav" (the lub) and "Heartbeat2.wav" (the dub) that
// the breathwork source plays under its breathing cycles: mono, 44100 Hz, 16-bit PCM.

#include "HeartbeatSynth.h"

#include <sndfile.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Both output files are written at this rate, and it is the rate passed to the synthesiser.
constexpr unsigned kRate = 44100;

// libsndfile converts the float samples to 16-bit PCM as it writes. Failure to open or a short
// write is reported on stderr and returns false.
bool WriteWav(const std::string& path, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "make-heartbeat: cannot write %s: %s\n", path.c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    // A short count is a failure, but the file is closed before returning in either case.
    const bool ok = sf_write_float(file, samples.data(), count) == count;
    sf_close(file);
    if (!ok)
        std::fprintf(stderr, "make-heartbeat: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-heartbeat OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Because of the short-circuit, a failure on the lub file skips the dub file entirely; exit
    // code 1 means a write failed, 2 means bad usage.
    if (!WriteWav(dir + "/Heartbeat1.wav", SynthesiseHeartSound(LubShape(), kRate)) ||
        !WriteWav(dir + "/Heartbeat2.wav", SynthesiseHeartSound(DubShape(), kRate)))
        return 1;
    return 0;
}
