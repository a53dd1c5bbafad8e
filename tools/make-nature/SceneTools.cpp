#include "SceneTools.h"

#include <algorithm>

std::pair<std::vector<float>, std::vector<float>>
StereoBed(SceneContext& s, const std::function<double(double)>& shape, double correlation) {
    std::vector<float> a = s.noise.Make(s.rng, shape);
    std::vector<float> b = s.noise.Make(s.rng, shape);
    // Mixing two independent loops by an angle keeps the power of each side at 1 while their
    // correlation becomes sin(2 * angle).
    const double angle = 0.5 * std::asin(std::clamp(correlation, 0.0, 1.0));
    const auto c = static_cast<float>(std::cos(angle)), d = static_cast<float>(std::sin(angle));
    for (std::size_t i = 0; i < a.size(); ++i) {
        const float l = c * a[i] + d * b[i], r = d * a[i] + c * b[i];
        a[i] = l;
        b[i] = r;
    }
    return {std::move(a), std::move(b)};
}

void FilterAround(std::vector<float>& x, Biquad& filter, std::size_t runUp) {
    AroundTheLoop(x.size(), runUp, [&](std::size_t i, bool keep) {
        const float y = filter.ProcessMono(x[i]);
        if (keep)
            x[i] = y;
    });
}
