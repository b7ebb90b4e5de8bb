#!/usr/bin/env bash
# Builds the calendar import's libFuzzer target with clang into build-fuzz/
# and fuzzes it for SECONDS (default 60), seeded with the test calendars
# and the import's regression folder. Further arguments go to libFuzzer
# (e.g. -fork=4 for four workers). New findings go to ics_regressions/,
# which tests/test_ics_fuzz_regressions.cpp replays.
# usage: fuzz/run_ics.sh [SECONDS] [LIBFUZZER-FLAGS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHIBINOTE_BUILD_FUZZ=ON -DHIBINOTE_BUILD_TESTS=OFF -DHIBINOTE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${HIBINOTE_FUZZ_BUILD_JOBS:-4}" --target hibinote_fuzz_ics_import

corpus="$root/fuzz/ics_corpus"
mkdir -p "$corpus" "$root/fuzz/ics_regressions"
cp "$root"/tests/data/calendars/*.ics "$corpus/"

cd "$build"
exec "$build/fuzz/hibinote_fuzz_ics_import" \
  -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$root/fuzz/ics.dict" -artifact_prefix="$root/fuzz/ics_regressions/" \
  "$@" "$corpus" "$root/fuzz/ics_regressions"
