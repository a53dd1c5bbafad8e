#include "Mastering.h"

#include "audio/dsp/Biquad.h"

#include <cmath>
#include <vector>

namespace {

void Scale(LoopCanvas& loop, double gain) {
    for (auto* side : {&loop.Left(), &loop.Right()})
        for (float& v : *side)
            v = static_cast<float>(v * gain);
}

// Minimum over +-`h` frames around every frame of a loop, windows wrapping (van Herk's
// running minimum: block-wise prefix and suffix minima, linear time for any window).
std::vector<float> SpreadMinimum(const std::vector<float>& x, std::size_t h) {
    const std::size_t n = x.size(), w = 2 * h + 1, m = n + 2 * h;
    std::vector<float> ext(m), prefix(m), suffix(m);
    for (std::size_t k = 0; k < m; ++k)
        ext[k] = x[(k + n - h % n) % n];
    for (std::size_t k = 0; k < m; ++k)
        prefix[k] = k % w == 0 ? ext[k] : std::min(prefix[k - 1], ext[k]);
    for (std::size_t k = m; k-- > 0;)
        suffix[k] = (k + 1) % w == 0 || k + 1 == m ? ext[k] : std::min(suffix[k + 1], ext[k]);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::min(suffix[i], prefix[i + w - 1]);
    return out;
}

// Brings peaks above `ceiling` down with a gain curve that dips ahead of each peak and recovers
// after it: the gain each frame needs, spread as a minimum over +-`hold` frames, then averaged
// over +-`hold` frames. Every frame of that average window saw the peak's own requirement, so
// the smoothed gain never lets a peak through. Windows wrap around the loop.
void LimitPeaks(LoopCanvas& loop, double ceiling, std::size_t hold) {
    const std::size_t n = loop.Frames();
    std::vector<float> need(n, 1.0f);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double peak = std::max(std::abs(loop.Left()[i]), std::abs(loop.Right()[i]));
        if (peak > ceiling) {
            need[i] = static_cast<float>(ceiling / peak);
            any = true;
        }
    }
    if (!any)
        return;
    need = SpreadMinimum(need, hold);
    const auto h = static_cast<std::ptrdiff_t>(hold);
    double sum = 0.0;
    for (std::ptrdiff_t d = -h; d <= h; ++d)
        sum += need[loop.Wrap(d)];
    const double width = static_cast<double>(2 * hold + 1);
    for (std::size_t i = 0; i < n; ++i) {
        const auto g = static_cast<float>(sum / width);
        loop.Left()[i] *= g;
        loop.Right()[i] *= g;
        const auto at = static_cast<std::ptrdiff_t>(i);
        sum += need[loop.Wrap(at + h + 1)] - need[loop.Wrap(at - h)];
    }
}

} // namespace

double PeakOf(const LoopCanvas& loop) {
    double peak = 0.0;
    for (const auto* side : {&loop.Left(), &loop.Right()})
        for (float v : *side)
            peak = std::max(peak, static_cast<double>(std::abs(v)));
    return peak;
}

void MasterLoop(LoopCanvas& loop, unsigned rate, const MasterSettings& settings) {
    for (auto* side : {&loop.Left(), &loop.Right()}) {
        Biquad rumble, shelf;
        rumble.SetHighPassQ(rate, 25.0, std::sqrt(0.5));
        shelf.SetHighShelf(rate, settings.shelfHz, settings.shelfDb);
        AroundTheLoop(side->size(), rate, [&](std::size_t i, bool keep) {
            const float y = shelf.ProcessMono(rumble.ProcessMono((*side)[i]));
            if (keep)
                (*side)[i] = y;
        });
    }
    const double target = std::pow(10.0, settings.rmsDb / 20.0);
    const double ceiling = std::pow(10.0, settings.ceilingDb / 20.0);
    const auto hold = static_cast<std::size_t>(0.005 * rate);
    // Limiting lowers the RMS a little; a second pass makes up most of it.
    for (int pass = 0; pass < 2; ++pass) {
        const double rms = loop.Rms();
        if (rms <= 0.0)
            return;
        Scale(loop, target / rms);
        LimitPeaks(loop, ceiling, hold);
    }
    const double peak = PeakOf(loop);
    if (peak > ceiling)
        Scale(loop, ceiling / peak);
}
