#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window thread's longest stall while an alarm rings over a sound server that stopped
# answering: volume calls on the worker against the same calls on the window's thread.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build
QT_QPA_PLATFORM=offscreen "$build/bench_volume_stall"
