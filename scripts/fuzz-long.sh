#!/usr/bin/env bash
# Long fuzzing run of the session and preset readers: configures a clang build with
# -DVARNU_FUZZ=ON, writes the seed corpus (varnu_fuzz_seeds) and runs each libFuzzer target for
# the given number of minutes. The corpus grows across runs in <build>/fuzz-corpus/<target>.
#   usage: scripts/fuzz-long.sh [MINUTES (default 20)] [session] [preset]
#   VARNU_FUZZ_BUILD  build folder (default: build-fuzz in the source tree)
#   VARNU_FUZZ_JOBS   parallel fuzzing jobs per target (default 1); 0 fuzzes in one process,
#                     which finds some faults sooner but stops at the first failing input
# Inputs that fail are kept in <build>/fuzz-artifacts/<target>/ and replayed once at the end to
# show what each one hit; the exit status is 1 when there were any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-20}
shift || true
targets=${*:-session preset}
build=${VARNU_FUZZ_BUILD:-$root/build-fuzz}
jobs=${VARNU_FUZZ_JOBS:-1}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNU_FUZZ=ON -DVARNU_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target session_reader_fuzz preset_reader_fuzz varnu_fuzz_seeds
seeds=$build/fuzz-seeds
rm -rf "$seeds"
"$build/tests/fuzz/varnu_fuzz_seeds" "$seeds"

found=0
for target in $targets; do
    fuzzer=$build/tests/fuzz/${target}_reader_fuzz
    corpus=$build/fuzz-corpus/$target
    artifacts=$build/fuzz-artifacts/$target
    log=$build/fuzz-$target.log
    mkdir -p "$corpus" "$artifacts"
    echo "== $target reader: $minutes minute(s), log in $log"
    # -ignore_crashes keeps fuzzing after a failing input, so that one known fault does not end
    # the run; every failing input is still written to the artifacts folder.
    mode=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    [ "$jobs" = 0 ] && mode=()
    "$fuzzer" -max_total_time=$((minutes * 60)) -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        "${mode[@]}" -artifact_prefix="$artifacts/" -print_final_stats=1 \
        "$corpus" "$seeds/$target" >"$log" 2>&1 || true
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    grep -E 'INFO: fuzzed for|^Done [0-9]+ runs|stat::number_of_executed_units' "$log" |
        tail -n 2 || true
    shopt -s nullglob
    failing=("$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*)
    shopt -u nullglob
    echo "   failing inputs: ${#failing[@]} (in $artifacts)"
    if [ "${#failing[@]}" -gt 0 ]; then
        found=1
        # Replays (up to 50 of) them and counts what they hit.
        for input in "${failing[@]:0:50}"; do
            { "$fuzzer" -runs=1 "$input" 2>&1 || true; } |
                grep -E -m1 'reader: |SUMMARY: |ERROR: ' || echo "(no longer fails)"
        done | sed -e 's/0x[0-9a-f]*/0x.../g' | sort | uniq -c | sed -e 's/^/   /'
    fi
done
exit $found
