#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite: once in an optimised build
# with debug information, once more under AddressSanitizer and UndefinedBehaviorSanitizer (the
# engine, model, media and services; the user interface is tested in the first build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/xdg-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

bash "$root/scripts/build.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNU_BUILD_BENCH=OFF
ctest --test-dir "$root/build-test" --output-on-failure -j"$(nproc)"

if [ "${VARNU_SKIP_SANITIZERS:-0}" != 1 ]; then
    bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVARNU_SANITIZE=ON -DVARNU_BUILD_BENCH=OFF \
        -DVARNU_BUILD_UI=OFF
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$root/build-asan" --output-on-failure -j"$(nproc)"
fi
echo "All tests passed."
