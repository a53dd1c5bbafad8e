#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job: the studio when a display exists;
# otherwise the bundled demo session is rendered to a sound file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DVARNU_BUILD_TESTS=OFF

out="$root/build/demo"
mkdir -p "$out"
varnu="$root/build/src/cli/varnu"
studio="$root/build/src/app/varnu-studio"
"$varnu" demo "$out/Demo.vsx"
echo "Demo session: $out/Demo.vsx"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$studio" ]; then
    exec "$studio" "$out/Demo.vsx"
fi
"$varnu" info "$out/Demo.vsx" > "$out/Demo.txt"
sed -n '1,12p' "$out/Demo.txt"
status=0
"$varnu" render "$out/Demo.vsx" -o "$out/Demo.wav" --seed 1 || status=$?
case $status in
0) echo "Rendered the demo session to $out/Demo.wav" ;;
3) echo "Rendered the demo session to $out/Demo.wav (a sound source failed; see above)" ;;
*) echo "Rendering the demo session failed (status $status)"; exit "$status" ;;
esac
