#!/usr/bin/env bash
# Installs what is needed, builds once (optimised, with debug information) and runs the whole
# test suite: model, engine, music, media, services, the command line tool and the user interface
# (offscreen), plus a smoke test of the studio on a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
source "$root/scripts/test-env.sh"

bash "$root/scripts/build.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNU_BUILD_BENCH=OFF "${VARNU_LAUNCHER_ARGS[@]}"
ctest --test-dir "$root/build-test" --output-on-failure -j"$(nproc)"
echo "All tests passed."
