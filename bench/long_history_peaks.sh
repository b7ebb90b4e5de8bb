#!/usr/bin/env bash
# Peak memory and wall time of the command-line tool's work on schedules
# of 1000, 2000 and 5459 items with short (5 points) and long (255 points)
# histories, as whole processes: the peak is the largest process of the
# tree (GNU time's %M; export and import run in a child process), beside
# the larger of the input and output file. Prints one line per command
# and size: the median of RUNS runs of wall seconds and peak KB.
# Pin it for steadier figures: taskset -c 2 bench/long_history_peaks.sh
#
# usage: bench/long_history_peaks.sh [BUILD_DIR] [RUNS] [MAKER_BUILD_DIR]
# (the schedules are made by MAKER_BUILD_DIR's maker, BUILD_DIR's unless
# told: so that an older build can be measured on the same files)
set -eu
build=${1:-build}
runs=${2:-5}
cli=$build/cli/hibinote-cli
make=${3:-$build}/bench/hibinote_make_agenda_schedule
[ -x "$cli" ] && [ -x "$make" ] || { echo "build first: cmake --build $build" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time: apt-get install time" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The agenda keeps its review cache here, not in the user's.
export XDG_CACHE_HOME=$work/cache
today=$(date +%Y-%m-%d)

# Runs the command RUNS times; prints the median wall seconds and peak KB.
measure() {
  local i mid lines=()
  for ((i = 0; i < runs; i++)); do
    lines+=("$(/usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -1)")
  done
  mid=$(((runs + 1) / 2))
  printf '%8.3f s %9d KB' \
    "$(printf '%s\n' "${lines[@]}" | awk '{ print $1 }' | sort -n | sed -n "${mid}p")" \
    "$(printf '%s\n' "${lines[@]}" | awk '{ print $2 }' | sort -n | sed -n "${mid}p")"
}

size_kb() { echo $(( ($(stat -c %s "$1") + 1023) / 1024 )); }

printf '%-14s %5s %6s %22s %10s\n' work items points "wall, peak" "file KB"
for points in 5 255; do
  for items in 1000 2000 5459; do
    scd=$work/s-$items-$points.scd
    "$make" "$scd" "$items" "$today" "$points"
    "$cli" export --ics "$scd" -o "$work/out.ics"
    "$cli" export --csv "$scd" -o "$work/out.csv"
    for work_name in check dump agenda export-ics export-csv import-ics; do
      case $work_name in
        check) set -- "$cli" check "$scd"; file=$scd ;;
        dump) set -- "$cli" dump "$scd"; file=$scd ;;
        agenda) set -- "$cli" agenda --today "$today" "$scd"; file=$scd ;;
        export-ics) set -- "$cli" export --ics "$scd" -o "$work/out.ics"; file=$work/out.ics ;;
        export-csv) set -- "$cli" export --csv "$scd" -o "$work/out.csv"; file=$work/out.csv ;;
        import-ics) rm -f "$work/back.scd"; set -- "$cli" import --ics "$work/out.ics" "$work/back.scd"; file=$work/out.ics ;;
      esac
      printf '%-14s %5s %6s %22s %10s\n' "$work_name" "$items" "$points" "$(measure "$@")" "$(size_kb "$file")"
    done
  done
done
