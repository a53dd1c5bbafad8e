#!/usr/bin/env bash
# Builds the benchmarks in an optimised build and runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVARNU_BUILD_TESTS=OFF -DVARNU_BUILD_BENCH=ON
for b in "$root"/build-bench/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" "$@"
done
