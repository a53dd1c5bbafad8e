#!/usr/bin/env bash
# Builds the whole program under AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# test suite there, the user interface's tests (offscreen) included. The second step of CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
source "$root/scripts/test-env.sh"

bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVARNU_SANITIZE=ON \
    -DVARNU_BUILD_BENCH=OFF "${VARNU_LAUNCHER_ARGS[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan-system.supp
# Timing-bound device tests and the studio's tests on a real X display run in the first pass.
ctest --test-dir "$root/build-asan" --output-on-failure -j"$(nproc)" -LE '^device$' \
    -E '^studio_'
echo "All sanitizer tests passed."
