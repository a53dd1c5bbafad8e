#!/usr/bin/env bash
# Starts the studio on a virtual X display with a session, waits for the main window, takes a
# screenshot and checks that it shows the dark main window with its panes (not a blank or an
# error screen). Exits 77 (skipped) when the X tools are not installed.
#   studio_smoke.sh STUDIO VARNU OUTDIR
set -u
studio=$1 varnu=$2 out=$3
for tool in xvfb-run xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out/home" "$out/runtime" && chmod 700 "$out/runtime"
export VARNU_HOME="$out/home" XDG_RUNTIME_DIR="$out/runtime" SDL_AUDIODRIVER=dummy
export QT_QPA_PLATFORM=xcb
"$varnu" demo "$out/Smoke.vsx" >/dev/null || { echo "could not write the session"; exit 1; }

cat > "$out/inner.sh" <<'INNER'
#!/usr/bin/env bash
studio=$1 out=$2
start=$(date +%s%N)
"$studio" "$out/Smoke.vsx" >"$out/studio.log" 2>&1 &
pid=$!
shown=0
for _ in $(seq 1 300); do
    if xwininfo -root -tree 2>/dev/null | grep -q " - Varnu Studio\"" ; then
        shown=1
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
echo "shown_ms=$(( ($(date +%s%N) - start) / 1000000 ))" >"$out/timing.txt"
if [ "$shown" = 1 ]; then
    sleep 2
    echo "idle_rss_kb=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)" >>"$out/timing.txt"
    import -window root "$out/shot.png"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ "$shown" = 1 ]
INNER
chmod +x "$out/inner.sh"
if ! timeout -s KILL 60 xvfb-run -a -s "-screen 0 1600x1000x24" "$out/inner.sh" "$studio" "$out"; then
    echo "the main window did not appear"; cat "$out/studio.log"; exit 1
fi
cat "$out/timing.txt"

# The window is dark: mean brightness well below the middle, with the bright segment boxes and
# lines making it far from uniform.
mean=$(convert "$out/shot.png" -colorspace Gray -format '%[fx:int(255*mean)]' info:)
spread=$(convert "$out/shot.png" -colorspace Gray -format '%[fx:int(255*standard_deviation)]' info:)
echo "mean=$mean spread=$spread"
[ "$mean" -ge 20 ] && [ "$mean" -le 110 ] || { echo "not the dark main window"; exit 1; }
[ "$spread" -ge 15 ] || { echo "the screenshot is nearly uniform"; exit 1; }
echo "ok: $out/shot.png"
