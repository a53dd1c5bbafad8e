#!/usr/bin/env bash
# Builds the benchmarks in an optimised build and runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVARNU_BUILD_TESTS=OFF -DVARNU_BUILD_BENCH=ON
# bench_synth renders 20 minutes of a 90-performer texture through MidiSynth and times the same
# notes through the command line, as a reference:
#   fluidsynth -ni -q -r 44100 -F out.wav "build-bench/data/Soundfonts/Varnu Studio.sf2" file.mid
# (the soundfont comes from the build's soundfont_data target, fluidsynth from install-deps.sh).
for b in "$root"/build-bench/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" "$@"
done

# Start-up of the studio: time until the main window is shown and memory when idle.
if [ -x "$root/build-bench/src/app/varnu-studio" ]; then
    echo "== studio start-up"
    bash "$root/tests/app/studio_smoke.sh" "$root/build-bench/src/app/varnu-studio" \
        "$root/build-bench/src/cli/varnu" "$root/build-bench/studio-startup" || true
fi
