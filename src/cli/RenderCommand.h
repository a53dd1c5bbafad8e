#pragma once
// `varnu render`: renders a session through the export path into a WAV, MP3, OGG or FLAC file, with
// a progress bar on a terminal and plain progress lines otherwise.

#include <cstdint>
#include <optional>
#include <string>

class CVarnuDoc;

struct RenderRequest {
    std::string outputPath;
    std::optional<unsigned> sampleRate; // default: the options' quality
    std::optional<int> bitrateKbps;     // MP3/OGG
    std::optional<int> sampleType;      // 0 16-bit, 1 24-bit, 2 32-bit, 3 float (WAV)
    std::optional<uint32_t> seed;       // replaces every time-based reseeding
    std::optional<double> loudnessLufs; // integrated loudness of the file (EBU R128)
    double truePeakDbtp = -1.0;         // the true-peak ceiling that goes with it
};

/// Renders the loaded session `doc`. Exit status: 0 written, 1 failed (message on stderr),
/// 2 refused combination, 3 written but a sound source failed (its message on stderr),
/// 130 interrupted.
int RunRender(CVarnuDoc& doc, const RenderRequest& request);
