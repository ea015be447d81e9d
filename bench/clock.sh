#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The clock text's lag behind each wall-clock second boundary, under Xvfb.
# Usage: bench/clock.sh [seconds]
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build
bench_start_display
"$build/bench_clock_lag" "${1:-60}"
