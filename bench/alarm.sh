#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Alarm latencies: the alarm's second boundary to the first audible sample on the sink,
# and STOP or SNOOZE to silence, against paplay at the same moments.
# Usage: bench/alarm.sh [runs]
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build
QT_QPA_PLATFORM=offscreen "$build/bench_alarm_latency" "${1:-5}"
