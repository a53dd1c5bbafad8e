#!/usr/bin/env bash
# A user's first hour, scripted on a virtual X display: the demo session is opened, each
# segment selected and deleted, segments drawn on every row (and a mere click on an empty
# place), one dragged and its range edited, then the dialogs opened and closed one by one.
# Passes when the studio is still running at the end and nothing was written to the crash
# report folder. Screenshots of the steps land in OUTDIR. Exits 77 (skipped) without X tools.
#   studio_session.sh STUDIO VARNU OUTDIR
set -u
studio=$1 varnu=$2 out=$3
for tool in xvfb-run xwininfo xdotool import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out/home/.config/Keltrona" "$out/runtime" && chmod 700 "$out/runtime"
export VARNU_HOME="$out/home" XDG_RUNTIME_DIR="$out/runtime" SDL_AUDIODRIVER=dummy
export QT_QPA_PLATFORM=xcb
# The help window that opens on the first start has been seen.
printf '[General]\nMsgHelp=1\n' >"$out/home/.config/Keltrona/VARNU Studio 7.ini"
"$varnu" demo "$out/Demo.vsx" >/dev/null || { echo "could not write the session"; exit 1; }

cat >"$out/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
studio=$1 out=$2
W=1600 H=1000
"$studio" "$out/Demo.vsx" >"$out/studio.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    xwininfo -root -tree 2>/dev/null | grep -q " - Varnu Studio\"" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
sleep 1.5
win=$(xdotool search --name " - Varnu Studio" | head -1)
[ -n "$win" ] || { echo "no main window"; exit 1; }
xdotool windowmove "$win" 0 0 windowsize "$win" $W $H
sleep 1
step=0
alive() {
    kill -0 "$pid" 2>/dev/null || { echo "the studio ended during: $1"; exit 1; }
}
shot() {
    step=$((step + 1))
    import -window root "$out/$(printf %02d $step)-$1.png"
    alive "$1"
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.4; }
drag() { # x0 y x1
    xdotool mousemove "$1" "$2" mousedown 1
    for f in 1 2 3 4 5 6; do xdotool mousemove $(($1 + ($3 - $1) * f / 6)) "$2"; sleep 0.05; done
    xdotool mouseup 1
    sleep 0.4
}
# Geometry of the main window (display scale 1): toolbar 60 px, track names 136 px, the
# properties column 360 px and its splitter 5 px, rows as fitted at start-up (70 px here).
left=136 right=$((W - 365 - 20)) row=70 top=60
x_at() { echo $((left + (right - left) * $1 / 100)); }
y_row() { echo $((top + row * $1 + row / 2)); }

shot start
# Select and delete each segment (Voice, Music, Nature, Tone, Noise, Breathwork, External).
for r in 0 1 2 3 4 5 6; do
    at=30
    [ "$r" = 6 ] && at=80
    click "$(x_at $at)" "$(y_row $r)"
    [ "$r" = 1 ] && shot music-selected
    key ctrl+d
    alive "deleting the segment of row $r"
done
shot all-deleted
# A mere click on an empty place of each row, then a segment drawn on each row.
for r in 0 1 2 3 4 5 6; do
    click "$(x_at 60)" "$(y_row $r)"
    drag "$(x_at 10)" "$(y_row $r)" "$(x_at 30)"
done
shot segments-drawn
# The tone segment dragged to the right, then its range typed into "To:".
drag "$(x_at 20)" "$(y_row 3)" "$(x_at 45)"
shot dragged
click $((W - 360 + 8 + 4 * 70 + 30)) 116
key Home
xdotool type --delay 80 "000900"
key Return
shot range-edited
# Dialogs: each opened, then closed with Escape.
toolbar() { # x of a toolbar button
    click "$1" 30
}
menu() { # toolbar x, item number
    toolbar "$1"
    for _ in $(seq 1 "$2"); do key Down; done
    key Return
}
dialog() { sleep 0.8; shot "$1"; key Escape; sleep 0.3; alive "closing $1"; }
click "$(x_at 50)" "$(y_row 3)"
key n; dialog segment-name
key c; dialog segment-colour
key i; dialog fade-in
key o; dialog fade-out
key t; dialog track-type
menu 359 1; dialog session-length
menu 359 4; dialog notes
menu 359 5; dialog transcript
menu 407 5; dialog track-name
menu 407 6; dialog track-colour
toolbar 551; dialog recorder
toolbar 759; dialog options
menu 885 7; dialog about
click $((W - 360 + 140)) 83; dialog presets
key ctrl+o; dialog open-file
toolbar 838; dialog help
shot end
kill -0 "$pid" 2>/dev/null || { echo "the studio ended"; exit 1; }
kill -KILL "$pid"
wait "$pid" 2>/dev/null
exit 0
INNER
chmod +x "$out/inner.sh"
if ! timeout -s KILL 240 xvfb-run -a -s "-screen 0 1600x1000x24" "$out/inner.sh" "$studio" "$out"; then
    echo "the session did not finish"; tail -20 "$out/studio.log"; exit 1
fi
reports=$(find "$out/home" -path "*Crash Report*" -type f | wc -l)
[ "$reports" = 0 ] || { echo "crash reports were written:"; find "$out/home" -path "*Crash Report*" -type f; exit 1; }
echo "ok: the studio ran the whole session; screenshots in $out"
