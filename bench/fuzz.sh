#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the profile fuzzer in its own tree and runs it: bench/fuzz.sh [SECONDS] (default 60).
# Prints the executions and crashes; exits non-zero when a crash was found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DKORVALEN_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_profile -- -j2 >/dev/null

work=$build/fuzz-run
mkdir -p "$work/corpus" "$work/artifacts"
# Seeds: a few real settings files, so the fuzzer starts from the program's own layout.
printf '\x00\x04TIME\x08MON_HOUR\x017[TIME]\r\nMON_HOUR=7\r\nmon_minute=6\r\n[NEWS]\r\nNEWS FLG==1\r\n' > "$work/corpus/seed-crlf"
printf '\x01\x04NEWS\x0aMANUAL ADR\x05"a b"[NEWS]\nMANUAL  ADR=x\n\n[NEWS]\nMANUAL ADR=y' > "$work/corpus/seed-lf"
printf '\x03\x05MUSIC\x06MUSIC1\x01x[MUSIC]\r\nMUSIC1=C:\\\x95\\\x8e\xa6\\\x83\\.mp3\r\n' > "$work/corpus/seed-sjis"

log=$work/fuzz.log
set +e
ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_profile" "$work/corpus" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" >"$log" 2>&1
status=$?
set -e
executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
if [ -z "$executions" ]; then
  executions=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
fi
crashes=$(find "$work/artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
echo "executions: ${executions:-0}"
echo "crashes: $crashes"
if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
  echo "fuzzer failed (exit $status); log: $log" >&2
  grep -m5 -E 'ERROR|invariant|SUMMARY' "$log" >&2 || true
  exit 1
fi
