#!/usr/bin/env bash
# Plants one include at a time in a scratch tree and checks that
# scripts/check_layers.sh refuses the ones each rule forbids and lets the
# allowed ones pass, so that no rule of the layer check goes quiet.
set -euo pipefail
check=${1:?usage: check_layers_selftest.sh CHECK_LAYERS_SCRIPT}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=0
# case EXPECTED FILE LINE: a tree holding every header named below, plus
# FILE with LINE in it; EXPECTED is "refused" or "passes".
case_() {
  local expected=$1 file=$2 line=$3 tree status=0
  tree=$(mktemp -d "$scratch/tree.XXXXXX")
  mkdir -p "$tree"/{resources,model,dialogs,view,app,interchange,sync,cli,notify}
  touch "$tree"/resources/r.h "$tree"/model/m.h "$tree"/dialogs/d.h "$tree"/view/v.h \
    "$tree"/interchange/i.h "$tree"/sync/s.h "$tree"/cli/c.h "$tree"/view/list_layout.h
  printf '%s\n' "$line" >"$tree/$file"
  "$check" "$tree" 2>/dev/null || status=$?
  if [[ $expected == refused && $status -eq 0 || $expected == passes && $status -ne 0 ]]; then
    echo "check_layers.sh: $file with '$line' should be $expected (exit $status)" >&2
    failed=1
  fi
}

case_ refused dialogs/a.h '#include "view/v.h"'
case_ refused cli/a.cpp '#include "sync/s.h"'
case_ refused cli/a.cpp '#include "interchange/i.h"'
case_ passes cli/a.cpp '#include "model/m.h"'
case_ passes cli/a.cpp '#include "resources/r.h"'
case_ passes cli/a.cpp '#include "c.h"'
case_ passes sync/a.cpp '#include "interchange/i.h"'
case_ refused view/list_layout.cpp '#include <QString>'
case_ refused dialogs/chart_layout.h '#include <QtCore/qglobal.h>'
case_ refused view/print_layout.h '#include "view/v.h"'
case_ refused dialogs/chart_layout.cpp '#include "d.h"'
case_ passes view/print_layout.h '#include "view/list_layout.h"'
case_ passes dialogs/chart_layout.h '#include "model/m.h"'
case_ passes view/list_layout.cpp '#include <vector>'
case_ passes view/v.cpp '#include <QString>'
exit $failed
