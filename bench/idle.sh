#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Idle cost of Korvalen against a bare Qt Widgets window with one label and a one-second
# timer, both built and run here under the same Xvfb: start-up to a shown window (from the
# start of the process to the X server's report that its window is mapped), start-up to
# the first drawing into that window (the server's damage report), resident and proportional
# memory after idling, wake-ups per second while idle (voluntary context switches of all its
# threads), and, apart, how often a running thread was preempted. Prints each as a ratio.
# Both run on one private session bus, as on a desktop.
# Usage: bench/idle.sh [runs] [idle-seconds]
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs=${1:-5}
idle=${2:-20}

# Only the two programs measured, not the tests.
"$root/scripts/setup-deps.sh" test
"$root/scripts/build.sh" "$build" -- korvalen bench_baseline bench_map_wait >/dev/null
bench_start_display
bench_start_session_bus
work=$(mktemp -d)
trap 'kill $BENCH_XVFB_PID $BENCH_BUS_PID 2>/dev/null || true; rm -rf "$work"' EXIT

# measure TITLE CMD...: prints "startup_ms rss_kib wakeups_per_s preempted_per_s first_paint_ms pss_kib"
measure() {
  local title=$1; shift
  local ms pid paint c0 c1 p0 p1
  coproc MAPWAIT { cd "$work" && exec "$build/bench_map_wait" "$title" 20 "$@"; }
  read -r ms pid paint <&"${MAPWAIT[0]}"
  if [ "$ms" = - ] || [ "$paint" = - ]; then
    echo "no window \"$title\" shown and drawn from $*" >&2
    kill -KILL "$pid" 2>/dev/null || true
    exit 1
  fi
  sleep 3
  c0=$(wakeups "$pid"); p0=$(preemptions "$pid")
  sleep "$idle"
  c1=$(wakeups "$pid"); p1=$(preemptions "$pid")
  local rss pss
  rss=$(rss_kib "$pid"); pss=$(pss_kib "$pid")
  kill -TERM "$pid"; wait "$MAPWAIT_PID" 2>/dev/null || true
  echo "$ms $rss $(per_second $((c1 - c0))) $(per_second $((p1 - p0))) $paint $pss"
}
per_second() { awk -v d="$1" -v s="$idle" 'BEGIN {printf "%.2f", d / s}'; }

: >"$work/base.txt"; : >"$work/korv.txt"
for _ in $(seq "$runs"); do
  measure "Baseline" "$build/bench_baseline" >>"$work/base.txt"
  measure "Korvalen!! v2.1.2" "$build/korvalen" >>"$work/korv.txt"
done

col() { awk -v c="$1" '{print $c}' "$2" | median; }
for m in "1 startup_ms" "5 first_paint_ms" "2 rss_kib" "6 pss_kib" "3 wakeups_per_s" "4 preempted_per_s"; do
  set -- $m
  b=$(col "$1" "$work/base.txt"); k=$(col "$1" "$work/korv.txt")
  printf '%-16s korvalen=%-8s baseline=%-8s ratio=%s\n' "$2" "$k" "$b" "$(ratio "$k" "$b")"
done
