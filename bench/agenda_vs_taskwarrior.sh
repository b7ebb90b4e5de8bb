#!/usr/bin/env bash
# Times `hibinote-cli agenda` over a 5000-item schedule with five-point
# histories against Taskwarrior's `task overdue` over 5000 pending tasks
# with due dates and one annotation each, as whole processes, in turn; and
# `hibinote-cli check` (load and release) against a plain read of the
# same file's bytes. Prints the median wall time of each and the ratios.
#
# usage: bench/agenda_vs_taskwarrior.sh [BUILD_DIR] [RUNS]
# Needs Debian's taskwarrior package (apt-get install taskwarrior).
set -eu
build=${1:-build}
runs=${2:-21}
cli=$build/cli/hibinote-cli
make=$build/bench/hibinote_make_agenda_schedule
[ -x "$cli" ] && [ -x "$make" ] || { echo "build first: cmake --build $build" >&2; exit 2; }
command -v task >/dev/null || { echo "needs Taskwarrior: apt-get install taskwarrior" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
today=$(date +%Y-%m-%d)
"$make" "$work/agenda.scd" 5000 "$today"

# The peer's data: due dates from 60 days ago to 120 days ahead.
mkdir -p "$work/tw/data"
printf 'data.location=%s/tw/data\nconfirmation=off\nverbose=nothing\n' "$work" > "$work/tw/taskrc"
python3 - "$work/tw/tasks.json" <<'PY'
import json, random, datetime, sys
random.seed(1); today = datetime.date.today(); out = []
for i in range(5000):
    d = today + datetime.timedelta(days=random.randint(-60, 120))
    out.append({"description": f"見積書送付 {i} 顧客対応と資料作成", "status": "pending",
                "due": d.strftime('%Y%m%dT000000Z'), "priority": random.choice("HML"),
                "entry": "20261101T000000Z", "uuid": f"{i:08x}-0000-4000-8000-000000000000",
                "annotations": [{"entry": "20261101T000000Z", "description": "メモ 一行目"}]})
open(sys.argv[1], 'w').write(json.dumps(out))
PY
TASKRC=$work/tw/taskrc task import "$work/tw/tasks.json" >/dev/null 2>&1

# Median wall seconds of RUNS runs of a command (after one warm-up).
median() {
  local i t0 t1 times=()
  "$@" >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N)
    times+=($((t1 - t0)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "%.4f", $1 / 1e9 }'
}

agenda=$(median "$cli" agenda --today "$today" "$work/agenda.scd")
peer=$(median env TASKRC="$work/tw/taskrc" task overdue)
check=$(median "$cli" check "$work/agenda.scd")
plain=$(median cat "$work/agenda.scd")
echo "agenda (5000 items)        $agenda s"
echo "task overdue (5000 tasks)  $peer s"
awk -v a="$agenda" -v b="$peer" 'BEGIN { printf "agenda / task overdue      %.4f (%.0fx faster)\n", a / b, b / a }'
echo "check: load and release    $check s"
echo "cat: plain read            $plain s"
awk -v a="$check" -v b="$plain" 'BEGIN { printf "check / cat                %.2f\n", a / b }'
