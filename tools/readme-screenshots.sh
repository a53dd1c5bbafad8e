#!/usr/bin/env bash
# Takes the README's screenshots (docs/studio-*.png) from the studio on a virtual 1600x1000 X
# display with the demo session: the main window, then the music and the noise segment
# selected. Needs xvfb-run, xdotool and ImageMagick's import.
#   tools/readme-screenshots.sh BUILD_DIR [DOCS_DIR]
set -eu
build=$(cd "$1" && pwd)
docs=${2:-$(dirname "$0")/../docs}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.config/Keltrona" "$work/runtime"
chmod 700 "$work/runtime"
printf '[General]\nMsgHelp=1\n' >"$work/home/.config/Keltrona/VARNU Studio 7.ini"
export VARNU_HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy
export QT_QPA_PLATFORM=xcb
"$build/src/cli/varnu" demo "$work/Demo.vsx" >/dev/null
cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -eu
studio=$1 work=$2 docs=$3
"$studio" "$work/Demo.vsx" >"$work/studio.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    xwininfo -root -tree 2>/dev/null | grep -q " - Varnu Studio\"" && break
    sleep 0.05
done
sleep 1.5
win=$(xdotool search --name " - Varnu Studio" | head -1)
xdotool windowmove "$win" 0 0 windowsize "$win" 1600 1000
sleep 1
# Rows of 70 px below the 60 px toolbar; the mouse rests on the properties column.
xdotool mousemove 1400 900; sleep 0.8
import -window root "$docs/studio-main-window.png"
xdotool mousemove 400 165 click 1 mousemove 1400 900; sleep 0.8
import -window root "$docs/studio-music-segment.png"
xdotool mousemove 400 375 click 1 mousemove 1400 900; sleep 0.8
import -window root "$docs/studio-noise-segment.png"
kill "$pid"
INNER
chmod +x "$work/inner.sh"
timeout -s KILL 60 xvfb-run -a -s "-screen 0 1600x1000x24" "$work/inner.sh" \
    "$build/src/app/varnu-studio" "$work" "$(cd "$docs" && pwd)"
