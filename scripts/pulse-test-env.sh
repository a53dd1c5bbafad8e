#!/usr/bin/env bash
# Runs a command against a private PulseAudio daemon and stops the daemon again. The daemon has a
# null sink "testsink" (device description "TestSink", 44100 Hz) whose monitor is also offered as
# the source "TestSinkMonitor"; a low-latency reader keeps the sink from idling, which would stall
# a new stream for seconds. The command sees PULSE_SERVER and XDG_RUNTIME_DIR of that daemon.
#   usage: pulse-test-env.sh COMMAND [ARGUMENTS...]
# Exits with the command's status, or 77 (skipped) when PulseAudio is not installed.
set -u

for program in pulseaudio parec pactl; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "pulse-test-env: $program is not installed; skipping" >&2
        exit 77
    fi
done
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGUMENTS...]" >&2; exit 2; }

dir=$(mktemp -d /tmp/varnu-pulse.XXXXXX) || exit 1
chmod 700 "$dir"
mkdir -m 700 "$dir/runtime" "$dir/home"
export XDG_RUNTIME_DIR="$dir/runtime"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
export PULSE_COOKIE="$dir/home/.config/pulse/cookie"
keeper=""

stop_daemon() {
    if [ -n "$keeper" ]; then
        kill "$keeper" 2>/dev/null
        wait "$keeper" 2>/dev/null
    fi
    local pid
    pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null)
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap stop_daemon EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Root may run a per-user daemon for tests; it says so once on stderr.
HOME="$dir/home" pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
    --log-target="file:$dir/pulse.log" \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=testsink rate=44100 sink_properties=device.description=TestSink" \
    --load="module-remap-source master=testsink.monitor source_name=testsink_mon source_properties=device.description=TestSinkMonitor" \
    2>/dev/null
ready=0
for _ in $(seq 50); do
    if pactl info >/dev/null 2>&1; then
        ready=1
        break
    fi
    sleep 0.1
done
if [ "$ready" != 1 ]; then
    echo "pulse-test-env: the PulseAudio daemon did not start" >&2
    cat "$dir/pulse.log" >&2 2>/dev/null
    exit 1
fi

parec -d testsink.monitor --raw --latency-msec=10 >/dev/null 2>&1 &
keeper=$!
sleep 2.5

"$@"
