#include "NatureScenes.h"

const std::vector<NatureScene>& NatureScenes() {
    static const std::vector<NatureScene> scenes = {
        {"Rain", {.shelfHz = 7000.0, .shelfDb = -3.0}, RenderRain},
        {"Ocean Waves", {.shelfHz = 6000.0, .shelfDb = -3.0}, RenderOceanWaves},
        {"Wind", {.shelfHz = 5000.0, .shelfDb = -3.0}, RenderWind},
        {"Stream", {.shelfHz = 6000.0, .shelfDb = -3.0}, RenderStream},
        // The songs and chirps carry these two: only a light touch on their treble.
        {"Night Insects", {.shelfHz = 7000.0, .shelfDb = -2.0}, RenderNightInsects},
        {"Birds", {.shelfHz = 7000.0, .shelfDb = -2.0}, RenderBirds},
    };
    return scenes;
}

LoopCanvas RenderNatureScene(const NatureScene& scene, unsigned rate, std::size_t frames,
                             std::uint64_t seed, SpectralNoise& noise) {
    // Each scene draws from its own stream, so changing one leaves the others as they were.
    std::uint64_t mixed = seed;
    for (const char* c = scene.name; *c; ++c)
        mixed = mixed * 0x100000001B3ull ^ static_cast<unsigned char>(*c);
    Random rng(mixed);
    LoopCanvas out(frames);
    SceneContext context{rate, frames, rng, noise, out};
    scene.render(context);
    MasterLoop(out, rate, scene.master);
    return out;
}
