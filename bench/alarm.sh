#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Alarm latencies: the alarm's second boundary to the first audible sample on the sink for a
# WAV, an MP3 and a MIDI song, the bell, the first alarm after a resume, a snooze's end and
# a sink muted before the alarm;
# silence before the boundary; STOP or SNOOZE to silence; all against paplay at the same
# moments (see bench/README.md).
# Usage: bench/alarm.sh [runs]
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build
QT_QPA_PLATFORM=offscreen "$build/bench_alarm_latency" "${1:-5}"
