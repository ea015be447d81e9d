#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Alarm latencies: the alarm's second boundary to the first audible sample on the sink for a
# WAV, an MP3 and a MIDI song, the bell, the first alarm after a resume, a snooze's end and
# a sink muted before the alarm;
# silence before the boundary; STOP or SNOOZE to silence; all against paplay at the same
# moments (see bench/README.md). A private session bus carries a notification server and a
# playing player of the user's, as on a desktop.
# Usage: bench/alarm.sh [runs]
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build
bench_start_session_bus
bench_start_desktop_standins
trap 'kill $BENCH_STANDIN_PIDS $BENCH_BUS_PID 2>/dev/null || true' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench_alarm_latency" "${1:-5}"
