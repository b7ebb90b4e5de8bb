#!/usr/bin/env bash
# Pictures of the list and the dialogs as a real X server draws them: runs
# their tests under Xvfb and leaves the PNGs in the folder given (default
# build/screenshots). Needs a build (scripts/build.sh) and xvfb. The
# software-centre data (resources/hibinote.metainfo.xml) shows three of
# them under these names.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"
HIBINOTE_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/tests/hibinote_gui_tests \
  --gtest_filter='ListAccessibleTest.EachCell*:ProgressChart*:Memo*:Card*:Predict*:Sort*:CheckPoint*:Overdue*:LineNotices*' >/dev/null
ls "$out"
