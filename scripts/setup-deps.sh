#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Korvalen needs: scripts/setup-deps.sh [run|test]
#   run   what building and running need (scripts/run.sh)
#   test  that and the tools only the tests and benchmarks use (scripts/test.sh; the default)
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

mode=${1:-test}
case "$mode" in
  run | test) ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev libpulse-dev libgstreamer1.0-dev libfontconfig-dev libxcb1-dev libxcb-damage0-dev
  # run
  qt6-qpa-plugins qt6-translations-l10n
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-pulseaudio timgm6mb-soundfont
  # the sound-server client (paplay) the bell of last resort may play through
  pulseaudio-utils
  # xdg-open, which opens the launch target's web pages and documents and the mail link
  xdg-utils
  # setcap, with which the install grants the right to wake the computer for the alarm
  libcap2-bin
)

# Tests and benchmarks only. Not installed by scripts/run.sh: a second sound server can get
# in the way of the desktop's own one, and none of these is needed to build or run.
TEST_PACKAGES=(
  # a private sound server, sound files and recordings
  pulseaudio sox libsox-fmt-mp3
  # a shifted clock for the real program
  faketime libfaketime
  # a virtual display, a window manager, input and screenshots
  xvfb xauth x11-apps x11-utils xdotool openbox imagemagick
  # a private D-Bus system bus with a mock login manager
  dbus python3-dbusmock
  # the profile fuzzer's compiler and runtime
  clang libfuzzer-14-dev
  # the format check (scripts/format-check.sh)
  clang-format-14
  # the validators of the menu entry, the login start's entry and the metainfo; the Debian package built by CPack
  # (dpkg-shlibdeps, and file, with which CPack finds the binaries) and unpacked
  desktop-file-utils appstream dpkg-dev file
  # build tool: renders the icon's PNG sizes (packaging/render-icons.sh)
  librsvg2-bin
  # the start-up breakdown's counters and system call trace (bench/startup.sh)
  linux-perf strace
)
[ "$mode" = test ] && PACKAGES+=("${TEST_PACKAGES[@]}")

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
