#!/usr/bin/env bash
# Times `hibinote-cli agenda` over a 5000-item schedule with five-point
# histories against Taskwarrior's `task overdue` over 5000 pending tasks
# with due dates and one annotation each, as whole processes, in turn; and
# `hibinote-cli check` (load and release) against a plain read of the
# same file's bytes. Prints the median wall time of each and the median
# of the pairwise ratios, and whether the two figures the tool is held
# to are met: the agenda at least 40 times faster than `task overdue`,
# and `check` of the format's largest file (5459 items) at most 3 times
# `cat` of it; each also on files with the longest histories (255 points),
# the agenda through its review cache and, for comparison, without it.
# Pin it to one processor for steadier figures:
# taskset -c 2 bench/agenda_vs_taskwarrior.sh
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
"$make" "$work/largest.scd" 5459 "$today"
# The same with the longest histories (255 points): the agenda of such a
# file reads its review cache once the file has been left alone for two
# seconds and looked at once.
"$make" "$work/agenda-long.scd" 5000 "$today" 255
"$make" "$work/largest-long.scd" 5459 "$today" 255
export XDG_CACHE_HOME=$work/cache
sleep 2
"$cli" agenda --today "$today" "$work/agenda-long.scd" >/dev/null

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

# Runs command A and command B in turn, RUNS pairs after one warm-up of
# each, and prints the median wall seconds of A, of B and of the ratios
# A/B taken pair by pair (so that a drift of the machine's speed during
# the run moves both sides alike). The clock is the shell's own
# (EPOCHREALTIME), so no process is started to read it. Commands are
# given as strings split as the shell splits words.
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

export TASKRC=$work/tw/taskrc
read -r agenda peer ratio < <(paired "$cli agenda --today $today $work/agenda.scd" "task overdue")
read -r check plain ratio2 < <(paired "$cli check $work/largest.scd" "cat $work/largest.scd")
read -r agendaL peerL ratioL < <(paired "$cli agenda --today $today $work/agenda-long.scd" "task overdue")
read -r whole peerW ratioW < <(paired "$cli agenda --no-cache --today $today $work/agenda-long.scd" "task overdue")
read -r checkL plainL ratio2L < <(paired "$cli check $work/largest-long.scd" "cat $work/largest-long.scd")
echo "agenda (5000 items)        $agenda s"
echo "task overdue (5000 tasks)  $peer s"
awk -v r="$ratio" 'BEGIN { printf "agenda / task overdue      %.4f (%.0fx faster), median of the pairs\n", r, 1 / r }'
echo "check (5459 items)         $check s"
echo "cat: plain read            $plain s"
awk -v r="$ratio2" 'BEGIN { printf "check / cat                %.2f, median of the pairs\n", r }'
echo "long histories:"
echo "agenda (5000 items)        $agendaL s, task overdue $peerL s"
awk -v r="$ratioL" 'BEGIN { printf "agenda / task overdue      %.4f (%.0fx faster), median of the pairs\n", r, 1 / r }'
echo "agenda --no-cache          $whole s, task overdue $peerW s"
awk -v r="$ratioW" 'BEGIN { printf "agenda --no-cache / task   %.4f (%.0fx faster), median of the pairs\n", r, 1 / r }'
echo "check (5459 items)         $checkL s, cat $plainL s"
awk -v r="$ratio2L" 'BEGIN { printf "check / cat                %.2f, median of the pairs\n", r }'
awk -v a="$ratio" -v c="$ratio2" -v al="$ratioL" -v cl="$ratio2L" 'BEGIN {
  agenda = (1 / a >= 40 && 1 / al >= 40); check = (c <= 3 && cl <= 3)
  printf "agenda at least 40x faster: %s\n", (agenda ? "met" : "NOT MET")
  printf "check at most 3x cat:       %s\n", (check ? "met" : "NOT MET")
  exit !(agenda && check) }'
