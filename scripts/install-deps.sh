#!/usr/bin/env bash
# Installs the Debian packages needed to build and test VARNU Studio. Idempotent: packages that
# are already installed are skipped, and nothing is printed when all of them are there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ca-certificates ccache
    qt6-base-dev qt6-svg-dev fonts-dejavu-core xvfb xauth x11-utils imagemagick xdotool
    libcurl4-openssl-dev nlohmann-json3-dev libcli11-dev
    libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
    libmp3lame-dev libvorbis-dev libsndfile1-dev
    ffmpeg sox libfftw3-dev libebur128-dev
    libsdl2-dev pulseaudio pulseaudio-utils
    dbus-daemon
    libgtest-dev libgmock-dev libbenchmark-dev
    flite
    libfluidsynth-dev fluidsynth fluid-soundfont-gm
    libburn-dev libswscale-dev
)
if [ "${VARNU_WITH_FUZZ:-0}" = 1 ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this script as root (or install them with sudo apt-get install)." >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
