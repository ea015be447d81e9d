#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where Korvalen's start-up time and resident memory go, beside the bare Qt window
# (bench_baseline) under the same Xvfb: the program's own start-up marks, the dynamic
# loader's statistics, resident memory by mapped file and in total, and, where the tools are
# installed, perf stat and an strace of the start. Every traced run is bounded by timeout.
# Usage: bench/startup.sh [runs]
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs=${1:-5}

# Only the two programs measured, not the tests.
"$root/scripts/setup-deps.sh" test
"$root/scripts/build.sh" "$build" -- korvalen bench_baseline >/dev/null
bench_start_display
work=$(mktemp -d)
started=()
cleanup() {
  for p in "${started[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  kill "$BENCH_XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work
chmod 700 "$work"

# wait_shown TITLE PID: until the window is viewable (at most 20 s); false if it never is.
wait_shown() {
  for _ in $(seq 2000); do
    xwininfo -name "$1" 2>/dev/null | grep -q IsViewable && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}

# run_until_shown OUT TITLE CMD...: starts CMD in the work folder with stderr to OUT, waits
# for its window, then ends it.
run_until_shown() {
  local out=$1 title=$2 pid
  shift 2
  (cd "$work" && exec "$@") >/dev/null 2>"$out" &
  pid=$!
  started+=("$pid")
  wait_shown "$title" "$pid" || echo "  (no window from $* )" >&2
  sleep 0.5
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

korv=("$build/korvalen")
base=("$build/bench_baseline")
ktitle="Korvalen!! v2.1.2"
btitle="Baseline"

echo "== start-up marks of korvalen (median of $runs; ms since the process started, ms for the step)"
for i in $(seq "$runs"); do
  run_until_shown "$work/marks.$i" "$ktitle" env KORVALEN_STARTUP_TRACE=1 "${korv[@]}"
done
cat "$work"/marks.* | awk -F': ' '/^korvalen start-up: / {print $2}' |
  awk '{ms = $(NF - 3); step = $(NF - 1); $NF = ""; $(NF - 1) = ""; $(NF - 2) = ""; $(NF - 3) = "";
        sub(/ +$/, ""); if (!($0 in order)) order[$0] = n++; at[$0] = at[$0] " " ms; dt[$0] = dt[$0] " " step}
       END {for (p in order) print order[p] "\t" p "\t" at[p] "\t" dt[p]}' | sort -n |
  while IFS=$'\t' read -r _ phase at dt; do
    printf '  %-24s %8s ms %8s ms\n' "$phase" "$(tr ' ' '\n' <<<"$at" | grep . | median)" \
      "$(tr ' ' '\n' <<<"$dt" | grep . | sed 's/^+//' | median)"
  done

echo "== dynamic loader (LD_DEBUG=statistics, one start each)"
for who in korv base; do
  declare -n cmd=$who
  title=$([ "$who" = korv ] && echo "$ktitle" || echo "$btitle")
  run_until_shown "$work/ld.$who" "$title" env LD_DEBUG=statistics "${cmd[@]}"
  printf '  %-9s libraries=%s relocations=%s loader-cycles=%s\n' "$who" \
    "$(ldd "${cmd[0]}" | wc -l)" \
    "$(awk '/[^l] number of relocations:/ && $NF > m {m = $NF} END {print m}' "$work/ld.$who")" \
    "$(awk '/total startup time in dynamic loader/ && $(NF - 1) > m {m = $(NF - 1)} END {print m}' "$work/ld.$who")"
done

# Resident memory of both after a few seconds of idling, by mapped file.
echo "== resident memory after 3 s (KiB; smaps_rollup)"
declare -A pids
for who in korv base; do
  declare -n cmd=$who
  title=$([ "$who" = korv ] && echo "$ktitle" || echo "$btitle")
  (cd "$work" && exec "${cmd[@]}") >/dev/null 2>&1 &
  pids[$who]=$!
  started+=("${pids[$who]}")
  wait_shown "$title" "${pids[$who]}" || true
done
sleep 3
for who in korv base; do
  printf '  %-9s %s\n' "$who" "$(awk '/^(Rss|Pss|Anonymous|Private_Dirty|Private_Clean|Shared_Clean):/ {printf "%s %s  ", $1, $2}' /proc/"${pids[$who]}"/smaps_rollup)"
  awk '/^[0-9a-f]+-[0-9a-f]+ / {path = (NF >= 6 ? $6 : "[anon]")}
       /^Rss:/ {s[path] += $2} END {for (p in s) if (s[p] > 0) print p, s[p]}' /proc/"${pids[$who]}"/smaps |
    sort >"$work/rss.$who"
done
echo "== resident memory by mapped file (KiB): korvalen, baseline, difference; largest differences"
join -a1 -a2 -e0 -o 0,1.2,2.2 "$work/rss.korv" "$work/rss.base" |
  awk '{printf "  %7d %7d %+7d  %s\n", $2, $3, $2 - $3, $1}' | sort -k3 -g -r | head -15
for who in korv base; do kill -TERM "${pids[$who]}" 2>/dev/null || true; wait "${pids[$who]}" 2>/dev/null || true; done

if command -v perf >/dev/null && perf stat -e task-clock true >/dev/null 2>&1; then
  echo "== perf stat over start and 1 s of idling (one start each)"
  for who in korv base; do
    declare -n cmd=$who
    (cd "$work" && exec perf stat -e task-clock,page-faults,context-switches -x, -o "$work/perf.$who" -- timeout -s TERM 2 "${cmd[@]}") >/dev/null 2>&1 || true
    printf '  %-9s %s\n' "$who" "$(awk -F, '/^[0-9.]+,/ {printf "%s=%s  ", $3, $1}' "$work/perf.$who")"
  done
else
  echo "== perf stat: perf is not installed or not permitted here (Debian: linux-perf)"
fi

if command -v strace >/dev/null; then
  echo "== strace of the start (bounded to 15 s): system calls and files opened before the window showed"
  for who in korv base; do
    declare -n cmd=$who
    title=$([ "$who" = korv ] && echo "$ktitle" || echo "$btitle")
    (cd "$work" && exec timeout -s KILL 15 strace -f -r -qq -o "$work/strace.$who" "${cmd[@]}") >/dev/null 2>&1 &
    spid=$!
    started+=("$spid")
    # Traced, a window may never become viewable: the wait and the trace are both bounded.
    wait_shown "$title" "$spid" || echo "  ($who: no window under strace)"
    pkill -TERM -P "$spid" 2>/dev/null || true
    sleep 0.5
    kill -KILL "$spid" 2>/dev/null || true
    wait "$spid" 2>/dev/null || true
    printf '  %-9s syscalls=%s openat=%s (fonts %s, libraries %s, plugins %s, translations %s) connect=%s\n' "$who" \
      "$(wc -l <"$work/strace.$who")" \
      "$(grep -c 'openat(' "$work/strace.$who" || true)" \
      "$(grep 'openat(' "$work/strace.$who" | grep -c -E '\.(ttf|otf|ttc)"' || true)" \
      "$(grep 'openat(' "$work/strace.$who" | grep -v ENOENT | grep -c '\.so' || true)" \
      "$(grep 'openat(' "$work/strace.$who" | grep -v ENOENT | grep -c '/plugins/.*\.so' || true)" \
      "$(grep 'openat(' "$work/strace.$who" | grep -v ENOENT | grep -c '\.qm"' || true)" \
      "$(grep -c 'connect(' "$work/strace.$who" || true)"
  done
else
  echo "== strace is not installed here (Debian: strace)"
fi
