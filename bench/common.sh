# SPDX-License-Identifier: MIT
# Shared by the benchmark scripts: the build, a private X display, and small measures.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KORVALEN_BENCH_BUILD:-$root/build}

bench_build() {
  "$root/scripts/setup-deps.sh" test
  "$root/scripts/build.sh" "$build" >/dev/null
}

# Starts Xvfb on a free display and exports DISPLAY; stopped when the script exits.
bench_start_display() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -noreset -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  BENCH_XVFB_PID=$!
  trap 'kill $BENCH_XVFB_PID 2>/dev/null || true' EXIT
  export DISPLAY=":$n" QT_QPA_PLATFORM=xcb
  for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "Xvfb did not start" >&2
  return 1
}

# Starts a private session bus, as every desktop session has one, and exports its address;
# stopped by the caller's EXIT trap through BENCH_BUS_PID. Without it Qt's accessibility
# bridge finds a bus by running dbus-launch at each start, which no desktop does.
bench_start_session_bus() {
  local out
  out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
  BENCH_BUS_PID=$(sed -n 2p <<<"$out")
  export DBUS_SESSION_BUS_ADDRESS
}

# On a private session bus (bench_start_session_bus first): a notification server and a
# player of the user's that plays, as python-dbusmock stand-ins, so that the alarm's own
# player, notification and pausing of other players run as on a desktop; stopped by the
# caller's EXIT trap through BENCH_STANDIN_PIDS.
bench_start_desktop_standins() {
  local player=org.mpris.MediaPlayer2.benchplayer mock=org.freedesktop.DBus.Mock
  local notifications=org.freedesktop.Notifications path=/org/freedesktop/Notifications
  local mpris=/org/mpris/MediaPlayer2 iface=org.mpris.MediaPlayer2.Player
  /usr/bin/python3 -m dbusmock --session "$notifications" "$path" "$notifications" >/dev/null 2>&1 &
  BENCH_STANDIN_PIDS=$!
  /usr/bin/python3 -m dbusmock --session "$player" "$mpris" "$iface" >/dev/null 2>&1 &
  BENCH_STANDIN_PIDS="$BENCH_STANDIN_PIDS $!"
  for name in "$notifications" "$player"; do
    for _ in $(seq 100); do
      dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:"$name" 2>/dev/null | grep -q 'boolean true' && break
      sleep 0.05
    done
  done
  add_method() { # name path interface method in out code
    dbus-send --session --dest="$1" --print-reply "$2" "$mock.AddMethod" string:"$3" string:"$4" \
      string:"$5" string:"$6" string:"$7" >/dev/null
  }
  add_method "$notifications" "$path" "$notifications" GetCapabilities "" as "ret = ['actions']"
  add_method "$notifications" "$path" "$notifications" Notify "susssasa{sv}i" u "ret = args[1] or 7"
  add_method "$notifications" "$path" "$notifications" CloseNotification u "" pass
  dbus-send --session --dest="$player" --print-reply "$mpris" "$mock.AddProperty" string:"$iface" \
    string:PlaybackStatus variant:string:Playing >/dev/null
  dbus-send --session --dest="$player" --print-reply "$mpris" "$mock.AddProperty" string:"$iface" \
    string:CanPause variant:boolean:true >/dev/null
  for method in Pause:Paused Play:Playing Stop:Stopped; do
    add_method "$player" "$mpris" "$iface" "${method%%:*}" "" "" "self.Set('$iface', 'PlaybackStatus', '${method#*:}')"
  done
}

now_ms() { date +%s%3N; }

# Wake-ups of every thread of a process: each voluntary context switch is a sleep that ends in
# one. Involuntary switches (a running thread preempted) are not wake-ups, and their number
# follows whatever else the machine runs; preemptions() counts them apart.
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s + 0}'
}
preemptions() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^nonvoluntary_ctxt_switches/ {s += $2} END {print s + 0}'
}

rss_kib() { awk '/VmRSS/ {print $2}' /proc/"$1"/status; }
# Proportional memory: each shared page divided among the processes that map it.
pss_kib() { awk '/^Pss:/ {print $2}' /proc/"$1"/smaps_rollup; }

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
