#!/usr/bin/env bash
# make-voice.sh TEXTS LIBRARY: speaks every line of TEXTS (see voice-texts.txt) with flite and
# writes the recordings under the sound library folder LIBRARY as 44100 Hz Ogg Vorbis files:
# breathwork cues for "Varnu Voice" (flite's male voice rms) and "Female Voice" (slt), and the
# relaxation suggestions of "Varnu Voice". Each recording is trimmed of the speech engine's
# leading and trailing silence, given 5 ms fades against clicks and peak-normalised to -3 dBFS.
# Needs flite and sox (with Ogg Vorbis support).
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: make-voice.sh TEXTS LIBRARY" >&2
    exit 2
fi
texts=$1
library=$2
for tool in flite sox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "make-voice: $tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

voices=$(flite -lv 2>&1)
has_voice() { [[ " ${voices#*:} " == *" $1 "* ]]; }
male=rms
has_voice rms || male=kal
female=slt
if ! has_voice slt; then
    echo "make-voice: flite has no voice slt" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# speak VOICE STRETCH TEXT OUT: one recording; written beside OUT first, then moved into place.
speak() {
    local voice=$1 stretch=$2 text=$3 out=$4
    mkdir -p "$(dirname "$out")"
    flite -voice "$voice" --setf duration_stretch="$stretch" -t "$text" -o "$work/raw.wav"
    sox "$work/raw.wav" -C 6 "$work/out.ogg" \
        silence 1 0.02 0.5% fade t 0.005 reverse silence 1 0.02 0.5% fade t 0.005 reverse \
        gain -n -3 rate -v 44100
    mv -f "$work/out.ogg" "$out"
}

count=0
while IFS='|' read -r kind name text; do
    case "$kind" in
    '' | '#'*) continue ;;
    breathwork)
        speak "$male" 1.1 "$text" "$library/Suggestions/Varnu Voice/Breathwork/$name.ogg"
        speak "$female" 1.1 "$text" "$library/Suggestions/Female Voice/Breathwork/$name.ogg"
        count=$((count + 2))
        ;;
    suggestion)
        speak "$male" 1.25 "$text" "$library/Suggestions/Varnu Voice/$name.ogg"
        count=$((count + 1))
        ;;
    *)
        echo "make-voice: unknown kind \"$kind\" in $texts" >&2
        exit 1
        ;;
    esac
done <"$texts"
echo "make-voice: $count recordings (male voice $male, female voice $female) in $library"
