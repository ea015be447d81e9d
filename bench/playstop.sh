#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Play/stop stress: thousands of players of the media module started and stopped at every
# moment of their start (WAV, MP3, MIDI; several at once), then the players, threads,
# descriptors and memory left behind. Fails when anything stayed.
# Usage: bench/playstop.sh [cycles] [--hold SECONDS]
#   --hold keeps a process that left something behind alive that long, for gdb -p.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cycles=3000
hold=
while [ $# -gt 0 ]; do
  case $1 in
    --hold) hold=$2; shift 2 ;;
    *) cycles=$1; shift ;;
  esac
done
bench_build
KORVALEN_PLAYSTOP_HOLD=$hold QT_QPA_PLATFORM=offscreen "$build/bench_playstop" "$cycles"
