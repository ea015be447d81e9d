#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How Korvalen grows. Prints figures and a verdict for each part; exits non-zero when a part
# finds growth or a wrong save.
#   1. Start-up to a shown window, resident memory and the save at close (SIGTERM), with a
#      normal Korvalen.ini against one of many megabytes, alternating, under Xvfb; each save
#      must leave the file as it was with the window's position appended.
#   2. Memory and threads while three 1-hour MP3s ring, against three short WAVs.
#   3. Hours of idling and of ringing with SNOOZE and STOP on a fake clock, sampled each
#      simulated hour.
# Usage: bench/growth.sh [--quick] [runs] [megabytes] [hours]
#   defaults: 5 runs, 50 MB, 10 hours (many minutes); --quick: 2 runs, 50 MB, 2 hours.
# The sound files are kept in $KORVALEN_GROWTH_SOUNDS (default: BUILD/bench-growth-sounds):
# the first run encodes an hour of MP3, which takes a minute.
set -uo pipefail
source "$(dirname "$0")/common.sh"
quick=0
if [ "${1:-}" = --quick ]; then quick=1; shift; fi
runs=${1:-$([ $quick = 1 ] && echo 2 || echo 5)}
megabytes=${2:-50}
hours=${3:-$([ $quick = 1 ] && echo 2 || echo 10)}
sounds=${KORVALEN_GROWTH_SOUNDS:-$build/bench-growth-sounds}

"$root/scripts/setup-deps.sh" test
"$root/scripts/build.sh" "$build" -- korvalen bench_growth >/dev/null || exit 1
bench_start_display || exit 1
work=$(mktemp -d)
trap 'kill $BENCH_XVFB_PID 2>/dev/null || true; rm -rf "$work"' EXIT
status=0
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

"$build/bench_growth" make-ini "$work/normal.ini" 0 || exit 1
"$build/bench_growth" make-ini "$work/big.ini" "$megabytes" || exit 1

# measure INI: prints "startup_ms rss_kib close_ms saved_right"
measure() {
  local dir=$work/run t0 t1 t2 pid rss
  rm -rf "$dir"; mkdir -p "$dir"
  cp "$1" "$dir/Korvalen.ini"
  sync "$dir/Korvalen.ini"
  t0=$(now_ms)
  (cd "$dir" && exec "$build/korvalen") >"$work/out.txt" 2>&1 &
  pid=$!
  until xwininfo -name "Korvalen!! v2.1.2" 2>/dev/null | grep -q IsViewable; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "korvalen ended before its window showed:" >&2; cat "$work/out.txt" >&2
      echo "0 0 0 no"; return
    fi
    sleep 0.005
  done
  t1=$(now_ms)
  sleep 3
  rss=$(rss_kib "$pid")
  t2=$(now_ms)
  kill -TERM "$pid"; wait "$pid" 2>/dev/null
  local t3 top left right=no
  t3=$(now_ms)
  top=$(tail -n 2 "$dir/Korvalen.ini" | sed -n 's/^TOP=//p')
  left=$(tail -n 1 "$dir/Korvalen.ini" | sed -n 's/^LEFT=//p')
  if [ -n "$top" ] && [ -n "$left" ] && "$build/bench_growth" expected-save "$1" "$dir/Korvalen.ini" "$top" "$left"; then
    right=yes
  fi
  echo "$((t1 - t0)) $rss $((t3 - t2)) $right"
}

echo "== settings file: a normal one against ${megabytes} MB, $runs starts each"
: >"$work/normal.txt"; : >"$work/big.txt"
for _ in $(seq "$runs"); do
  measure "$work/normal.ini" >>"$work/normal.txt"
  measure "$work/big.ini" >>"$work/big.txt"
done
col() { awk -v c="$1" '{print $c}' "$2" | median; }
for m in "1 startup_ms" "2 rss_kib" "3 close_ms"; do
  set -- $m
  n=$(col "$1" "$work/normal.txt"); b=$(col "$1" "$work/big.txt")
  printf '%-12s big=%-8s normal=%-8s ratio=%s\n' "$2" "$b" "$n" "$(ratio "$b" "$n")"
done
if grep -q ' no$' "$work/normal.txt" "$work/big.txt"; then
  echo "saved at close: WRONG (a save changed more than the window's position)"; status=1
else
  echo "saved at close: right (the file as it was, and [POS] appended)"
fi
"$build/bench_growth" ini "$megabytes" || status=1

echo "== songs: three 1-hour MP3s against three short WAVs"
QT_QPA_PLATFORM=offscreen "$build/bench_growth" songs "$sounds" "$([ $quick = 1 ] && echo 10 || echo 30)" || status=1

echo "== $hours simulated hours of idling"
QT_QPA_PLATFORM=offscreen "$build/bench_growth" idle "$hours" || status=1

echo "== $hours simulated hours of ringing, SNOOZE and STOP"
QT_QPA_PLATFORM=offscreen "$build/bench_growth" ring "$sounds" "$hours" long || status=1
QT_QPA_PLATFORM=offscreen "$build/bench_growth" ring "$sounds" "$hours" short || status=1
exit $status
