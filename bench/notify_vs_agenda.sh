#!/usr/bin/env bash
# Times `hibinote-cli notify` over a 5000-item schedule against
# `hibinote-cli agenda` over the same file, as whole processes, in turn:
# notify computes the same agenda, then starts the bus tool, which asks a
# real notification server (dunst on a private session bus and an Xvfb
# display, started here and stopped at the end) to show it. --no-wait
# and --force: each run shows one notification and returns. Prints the
# median wall time of each and the median of the pairwise ratios. Pin it
# to one processor for steadier figures:
# taskset -c 2 bench/notify_vs_agenda.sh
#
# usage: bench/notify_vs_agenda.sh [BUILD_DIR] [RUNS]
# Needs dbus-daemon, Xvfb and dunst (scripts/setup.sh installs them).
set -eu
build=${1:-build}
runs=${2:-21}
cli=$build/cli/hibinote-cli
make=$build/bench/hibinote_make_agenda_schedule
[ -x "$cli" ] && [ -x "$make" ] || { echo "build first: cmake --build $build" >&2; exit 2; }
for tool in dbus-daemon Xvfb dunst; do
  command -v $tool >/dev/null || { echo "needs $tool: scripts/setup.sh installs it" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
today=$(date +%Y-%m-%d)
"$make" "$work/agenda.scd" 5000 "$today"

cat > "$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=$work</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/address" &
pids+=($!)
Xvfb -displayfd 3 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/address" ] && [ -s "$work/display" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/address")
printf '[global]\nmarkup = full\n' > "$work/dunstrc"
DISPLAY=:$(head -n1 "$work/display") dunst -config "$work/dunstrc" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.Notifications 2>/dev/null | grep -q true && break
  sleep 0.1
done
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config

# Runs command A and command B in turn, RUNS pairs after one warm-up of
# each; prints the median wall seconds of A, of B and of the ratios A/B
# taken pair by pair.
paired() {
  local i t0 t1 a b lines=()
  $1 >/dev/null 2>&1 || true
  $2 >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME; $1 >/dev/null 2>&1 || true; t1=$EPOCHREALTIME
    a=$(awk -v x="$t0" -v y="$t1" 'BEGIN { printf "%.6f", y - x }')
    t0=$EPOCHREALTIME; $2 >/dev/null 2>&1 || true; t1=$EPOCHREALTIME
    b=$(awk -v x="$t0" -v y="$t1" 'BEGIN { printf "%.6f", y - x }')
    lines+=("$a $b")
  done
  printf '%s\n' "${lines[@]}" | awk -v n="$runs" '
    { a[NR] = $1; b[NR] = $2; r[NR] = $1 / $2 }
    function median(v,   k, m, t, i, j) {
      for (i = 1; i <= n; i++) t[i] = v[i]
      for (i = 2; i <= n; i++) { m = t[i]; for (j = i - 1; j >= 1 && t[j] > m; j--) t[j + 1] = t[j]; t[j + 1] = m }
      return n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
    }
    END { printf "%.4f %.4f %.4f\n", median(a), median(b), median(r) }'
}

"$cli" notify --no-wait --force --today "$today" "$work/agenda.scd" || { echo "notify failed" >&2; exit 1; }
read -r notify agenda ratio < <(paired "$cli notify --no-wait --force --today $today $work/agenda.scd" \
  "$cli agenda --today $today $work/agenda.scd")
echo "notify (5000 items)   $notify s"
echo "agenda (5000 items)   $agenda s"
awk -v r="$ratio" 'BEGIN { printf "notify / agenda       %.2f, median of the pairs\n", r }'
