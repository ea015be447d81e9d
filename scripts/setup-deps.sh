#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Korvalen needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config clang libfuzzer-14-dev
  qt6-base-dev qt6-multimedia-dev libpulse-dev libgstreamer1.0-dev
  # run
  libqt6multimedia6 qt6-qpa-plugins qt6-translations-l10n
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-pulseaudio timgm6mb-soundfont
  # run: the bell of last resort is played by the sound server's client program (paplay)
  pulseaudio-utils
  # test and benchmark: private sound server, virtual display, recordings, screenshots
  pulseaudio sox libsox-fmt-mp3 faketime libfaketime xvfb xauth x11-apps x11-utils imagemagick dbus python3-dbusmock
  # test only: pointer drags on the virtual display, with and without a window manager
  xdotool openbox
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
