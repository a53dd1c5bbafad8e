#pragma once
// The soundscapes make-nature writes, and what each one's drawing code gets to work with.

#include "LoopCanvas.h"
#include "Mastering.h"
#include "SpectralNoise.h"
#include "model/Random.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Everything a soundscape is drawn with: its loop, a random source, and a maker of noise beds
/// of the loop's length. Single-threaded tool code.
struct SceneContext {
    unsigned rate;
    std::size_t frames;
    Random& rng;
    SpectralNoise& noise;
    LoopCanvas& out;

    double Seconds() const { return static_cast<double>(frames) / rate; }
    std::ptrdiff_t Frame(double seconds) const {
        return static_cast<std::ptrdiff_t>(std::llround(seconds * rate));
    }
};

/// One soundscape: its name (the file is the name + ".ogg", and the TITLE), how it is mastered
/// and how it is drawn.
struct NatureScene {
    const char* name;
    MasterSettings master;
    void (*render)(SceneContext&);
};

/// The soundscapes in the order they are written.
const std::vector<NatureScene>& NatureScenes();

/// Draws and masters `scene` into a new loop of `frames` at `rate` from `seed`.
LoopCanvas RenderNatureScene(const NatureScene& scene, unsigned rate, std::size_t frames,
                             std::uint64_t seed, SpectralNoise& noise);

void RenderRain(SceneContext& s);
void RenderOceanWaves(SceneContext& s);
void RenderWind(SceneContext& s);
void RenderStream(SceneContext& s);
void RenderNightInsects(SceneContext& s);
void RenderBirds(SceneContext& s);
